// The 8-bit pictures filled straight from a file.
#include "grey_picture.h"

#include <cstdint>
#include <cstring>

#include "display/huge.h"
#include "picture_cost.h"

USHORT AllocEightBitPicture(USHORT width, USHORT height, BYTE** image) {
  if (!AffordPicture(width, height, 0)) return 0;
  ULONG size = 0;
  const uint64_t wanted = BmpPixels8 + uint64_t{BmpStride8(width)} * height;
  if (!AllocHuge(image, static_cast<ULONG>(wanted), &size)) return 0;
  // The block comes zero-filled: the palette is black.
  WriteBmpCoreHeader(*image, width, height, 8, nullptr, 0);
  return 1;
}

USHORT AllocGreyPicture(USHORT width, USHORT height, BYTE** image) {
  if (!AllocEightBitPicture(width, height, image)) return 0;
  for (USHORT i = 0; i < 256; ++i) std::memset(*image + BmpPalette + 3 * i, i, 3);
  return 1;
}
