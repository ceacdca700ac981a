// The ordered dither, one table access per pel or pair of pels.
#include "dither_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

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
bool Pairs = false;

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

}  // namespace

void StartDither(const BYTE (*patterns)[16], ULONG width, ULONG height) {
  TurnPatterns(patterns);
  Pairs = uint64_t{width} * height >= PairsFrom && RepeatEveryTwoColumns(patterns);
  if (Pairs) FillPairPhase();
}

// Whole groups of eight pixels are taken with one 8-byte load, so that the
// column phase is fixed by the position in the group and each pixel (or
// pair of pixels) costs one table access.
void DitherRows(const BYTE* in, ULONG inStride, BYTE* out, ULONG outStride, ULONG width,
                ULONG firstRow, ULONG rows) {
  static_assert(std::endian::native == std::endian::little, "pixel k of a group is byte k");
  for (ULONG j = firstRow; j < firstRow + rows; ++j, in += inStride, out += outStride) {
    const BYTE (*phase)[256] = ByPhase[j % 2];
    const USHORT* pairPhase = PairPhase[j % 2];
    ULONG i = 0;
    for (; Pairs && i + 8 <= width; i += 8) {
      uint64_t group;
      std::memcpy(&group, in + i, sizeof group);
      uint64_t dithered = 0;
#pragma GCC unroll 4
      for (ULONG m = 0; m < 4; ++m)
        dithered |= uint64_t{pairPhase[(group >> (16 * m)) & 0xFFFF]} << (16 * m);
      std::memcpy(out + i, &dithered, sizeof dithered);
    }
    for (; i + 8 <= width; i += 8) {
      uint64_t group;
      std::memcpy(&group, in + i, sizeof group);
#pragma GCC unroll 8
      for (ULONG k = 0; k < 8; ++k) out[i + k] = phase[k][(group >> (8 * k)) & 0xFF];
    }
    for (; i < width; ++i) out[i] = phase[i % 8][in[i]];
  }
}
