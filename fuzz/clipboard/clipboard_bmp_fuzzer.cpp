// Feeds arbitrary bytes to the parser of clipboard and resource images and,
// when they parse, makes a bitmap of them and deletes it again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpi.h"
#include "graphics/bitmap_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> image(data, data + size);
  BmpPicture picture;
  if (!ParseBmpImage(image.data(), image.size(), &picture)) return 0;
  // Pictures too large to be worth making are only parsed.
  if (static_cast<size_t>(picture.layout.width) * picture.layout.height > (size_t{1} << 22)) return 0;
  if (HBITMAP hbm = bmpio::CreateBitmap(1, picture, image)) GpiDeleteBitmap(hbm);
  return 0;
}
