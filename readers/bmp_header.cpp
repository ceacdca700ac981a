// Reading and checking the header of a BMP file.
#include "bmp_header.h"

#include "picture_stream.h"
#include "readers/reader.h"

BYTE BmpHeaderBuffer[54];

namespace {

USHORT ValidBitCount(USHORT bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

USHORT ValidSize(int64_t size) { return size >= 1 && size <= 32767; }

}  // namespace

USHORT ReadBmpHeader(FILE* stream, int64_t fileSize, BmpLayout* layout) {
  const BYTE* h = BmpHeaderBuffer;
  if (!ReadPicture(stream, BmpHeaderBuffer, sizeof BmpHeaderBuffer)) return 0;
  if (fileSize >= (int64_t{1} << 32)) return 0;
  const ULONG headerSize = GetU32(h + BmpHeaderSize);
  int64_t width;
  int64_t height;
  if (IsWindowsHeader(headerSize)) {
    // 32-bit signed sizes: a negative height (rows from the top) is refused.
    width = static_cast<LONG>(GetU32(h + 18));
    height = static_cast<LONG>(GetU32(h + 22));
    layout->bitCount = GetU16(h + 28);
    if (GetU32(h + 30) != 0) return 0;  // compressed
    layout->paletteStart = 14 + headerSize;
    layout->paletteEntry = 4;
  } else {
    width = GetU16(h + BmpWidth);
    height = GetU16(h + BmpHeight);
    layout->bitCount = GetU16(h + BmpBitCount);
    layout->paletteStart = BmpPalette;
    layout->paletteEntry = 3;
  }
  if (!ValidBitCount(layout->bitCount) || !ValidSize(width) || !ValidSize(height)) return 0;
  layout->width = static_cast<USHORT>(width);
  layout->height = static_cast<USHORT>(height);
  layout->bitsOffset = GetU32(h + BmpBitsOffset);
  if (layout->bitsOffset >= fileSize) return 0;
  layout->rowBytes = (uint64_t{layout->bitCount} * layout->width + 31) / 32 * 4;
  layout->paletteEntries = layout->bitCount <= 8 ? 1u << layout->bitCount : 0;
  if (layout->bitCount == 24) {
    const uint64_t end = uint64_t{layout->bitsOffset} + layout->rowBytes * (layout->height - 1u) +
                         3u * layout->width;
    return end <= static_cast<uint64_t>(fileSize) ? 1 : 0;
  }
  if (layout->paletteEntries > 0) {
    if (layout->bitsOffset < layout->paletteStart) return 0;
    const uint64_t end = uint64_t{layout->bitsOffset} + layout->rowBytes * layout->height;
    if (end > static_cast<uint64_t>(fileSize)) return 0;
  }
  return 1;
}
