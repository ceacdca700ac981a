// Picture loading: a picture file read, mapped onto the standard palette
// where it has a palette of its own, and made into a bitmap.
#include "picture_loader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "bmp_header.h"
#include "display/huge.h"
#include "display/memory_ps.h"
#include "display/palette.h"
#include "platform/gpi.h"
#include "readers/picture_formats.h"

namespace {

ReadOutcome ReadCurrentKind(PSZ name, BYTE** image) {
  const PictureFormat* format = PictureFormatOfKind(CurrentPictureKind);
  return format != nullptr ? format->read(name, image) : Failed;
}

// The dither patterns turned around: byte k of phase p (pixel k of a group
// of eight, p = stored row mod 2) for every colour c at ByPhase[p][k][c],
// so that a pixel's colour indexes its table as it is, without scaling.
BYTE ByPhase[2][8][256];

void TurnPatterns(const BYTE (*patterns)[16]) {
  for (int c = 0; c < 256; ++c) {
    for (int p = 0; p < 2; ++p) {
      for (int k = 0; k < 8; ++k) ByPhase[p][k][c] = patterns[c][p * 8 + k];
    }
  }
}

// For large pictures whose patterns repeat every two columns (those of the
// standard dither table do), two pixels at once: PairPhase[p][c0 | c1 << 8]
// holds the bytes of colour c0 in an even column and c1 in the odd column
// after it, in phase p. Filling the table costs as much as dithering about
// a quarter of a megapixel, so small pictures go pixel by pixel.
USHORT PairPhase[2][65536];
constexpr uint64_t PairsFrom = uint64_t{1} << 20;  // pixels

bool RepeatEveryTwoColumns(const BYTE (*patterns)[16]) {
  for (int c = 0; c < 256; ++c) {
    for (int k = 2; k < 8; ++k) {
      if (patterns[c][k] != patterns[c][k % 2] || patterns[c][8 + k] != patterns[c][8 + k % 2])
        return false;
    }
  }
  return true;
}

void FillPairPhase() {
  for (int p = 0; p < 2; ++p) {
    for (int c1 = 0; c1 < 256; ++c1) {
      const USHORT odd = static_cast<USHORT>(ByPhase[p][1][c1] << 8);
      for (int c0 = 0; c0 < 256; ++c0) PairPhase[p][c0 | c1 << 8] = odd | ByPhase[p][0][c0];
    }
  }
}

// Every pixel c of stored row j, column i becomes byte (j mod 2) * 8 +
// (i mod 8) of pattern c: the phase counts from the bottom-left pixel.
// Whole groups of eight pixels are taken with one 8-byte load, so that the
// column phase is fixed by the position in the group and each pixel (or
// pair of pixels) costs one table access.
void ApplyDitherPatterns(BYTE* image, const BYTE (*patterns)[16]) {
  static_assert(std::endian::native == std::endian::little, "pixel k of a group is byte k");
  TurnPatterns(patterns);
  const USHORT width = GetU16(image + BmpWidth);
  const USHORT height = GetU16(image + BmpHeight);
  const ULONG stride = BmpStride8(width);
  const bool pairs = uint64_t{width} * height >= PairsFrom && RepeatEveryTwoColumns(patterns);
  if (pairs) FillPairPhase();
  BYTE* row = image + GetU32(image + BmpBitsOffset);
  for (USHORT j = 0; j < height; ++j, row += stride) {
    const BYTE (*phase)[256] = ByPhase[j % 2];
    const USHORT* pairPhase = PairPhase[j % 2];
    ULONG i = 0;
    for (; pairs && i + 8 <= width; i += 8) {
      uint64_t group;
      std::memcpy(&group, row + i, sizeof group);
      uint64_t dithered = 0;
#pragma GCC unroll 4
      for (ULONG m = 0; m < 4; ++m)
        dithered |= uint64_t{pairPhase[(group >> (16 * m)) & 0xFFFF]} << (16 * m);
      std::memcpy(row + i, &dithered, sizeof dithered);
    }
    for (; i + 8 <= width; i += 8) {
      uint64_t group;
      std::memcpy(&group, row + i, sizeof group);
#pragma GCC unroll 8
      for (ULONG k = 0; k < 8; ++k) row[i + k] = phase[k][(group >> (8 * k)) & 0xFF];
    }
    for (; i < width; ++i) row[i] = phase[i % 8][row[i]];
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
