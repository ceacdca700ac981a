// Picture loading: a picture file read, mapped onto the standard palette
// where it has a palette of its own, and made into a bitmap.
#include "picture_loader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "display/huge.h"
#include "display/memory_ps.h"
#include "display/palette.h"
#include "platform/gpi.h"

namespace {

ReadOutcome ReadCurrentKind(PSZ name, BYTE** image) {
  switch (CurrentPictureKind) {
    case Bmp: return ReadBmp(name, image);
    case Jpeg: return ReadJpeg(name, image);
    case Tiff: return ReadTiff(name, image);
    default: return Failed;
  }
}

// Every pixel c of stored row j, column i becomes byte (j mod 2) * 8 +
// (i mod 8) of pattern c: the phase counts from the bottom-left pixel.
// Whole groups of eight pixels are taken with one 8-byte load, so that the
// column phase is fixed by the position in the group and each pixel costs
// one table access.
void ApplyDitherPatterns(BYTE* image, const BYTE (*patterns)[16]) {
  static_assert(std::endian::native == std::endian::little, "pixel k of a group is byte k");
  const USHORT width = GetU16(image + BmpWidth);
  const USHORT height = GetU16(image + BmpHeight);
  const ULONG stride = BmpStride8(width);
  BYTE* row = image + GetU32(image + BmpBitsOffset);
  for (USHORT j = 0; j < height; ++j, row += stride) {
    const BYTE* phase = patterns[0] + (j % 2) * 8;
    ULONG i = 0;
    for (; i + 8 <= width; i += 8) {
      uint64_t group;
      std::memcpy(&group, row + i, sizeof group);
#pragma GCC unroll 8
      for (ULONG k = 0; k < 8; ++k) row[i + k] = phase[((group >> (8 * k)) & 0xFF) * 16 + k];
    }
    for (; i < width; ++i) row[i] = phase[row[i] * 16 + i % 8];
  }
}

}  // namespace

HBITMAP LoadPictureBitmap(HAB anchorBlock, PSZ name) {
  LibraryAnchorBlock = anchorBlock;
  if (CurrentPictureKind < 0) return 0;
  HDC deviceContext = 0;
  HPS space = 0;
  if (!OpenMemoryPS(&deviceContext, &space)) return 0;
  BYTE* image = nullptr;
  const ReadOutcome outcome = ReadCurrentKind(name, &image);
  if (outcome == Failed) {
    CloseMemoryPS(0, space, deviceContext);
    return 0;
  }
  if (IsWindowsHeader(GetU32(image + BmpHeaderSize))) ConvertWindowsHeader(image);
  const USHORT bits = GetU16(image + BmpBitCount);
  BYTE (*patterns)[16] = nullptr;
  if (bits == 8 && outcome == OwnPalette) MapToStandardPalette(image, &patterns);
  auto* header = reinterpret_cast<PBITMAPINFOHEADER>(image + BmpHeaderSize);
  const HBITMAP bitmap = GpiCreateBitmap(space, header, 0, nullptr, nullptr);
  if (bitmap != 0) {
    GpiSetBitmap(space, bitmap);
    if (bits == 1 || bits == 4 || bits == 8) {
      if (patterns != nullptr) ApplyDitherPatterns(image, patterns);
      GpiSetBitmapBits(space, 0, GetU16(image + BmpHeight), image + GetU32(image + BmpBitsOffset),
                       reinterpret_cast<PBITMAPINFO>(header));
    }
    RecordBitmap(bitmap);
  }
  CloseMemoryPS(0, space, deviceContext);
  FreeHuge();
  return bitmap;
}
