// The standard palette and the dither table, both computed at compile time
// from the rules that define them (the palette from the layer's, which the
// device colour table shares).
#include "display/palette.h"

#include <cstring>

#include "platform/bmp_file.h"
#include "platform/standard_palette.h"

namespace {

struct PaletteData {
  BYTE entries[256][3];
};

struct DitherData {
  BYTE records[2048][16];
};

constexpr PaletteData BuildStandardPalette() {
  PaletteData palette{};
  for (int k = 0; k < 256; ++k) {
    const RGB colour = StandardColour(k);
    palette.entries[k][0] = colour.bBlue;
    palette.entries[k][1] = colour.bGreen;
    palette.entries[k][2] = colour.bRed;
  }
  return palette;
}

// Quarter steps of a channel value between two levels: the integer nearest
// to value * 4 * (levels - 1) / 255 (never a tie for the cell corners).
constexpr int QuarterSteps(int value, int steps) { return (2 * value * steps + 255) / 510; }

// The position orders (P0 = 0 ... P3 = 3) in which the positions of a 2 x 2
// pattern take a channel's upper level.
constexpr int kRedOrder[4] = {2, 1, 3, 0};
constexpr int kGreenOrder[4] = {0, 3, 1, 2};
constexpr int kBlueOrder[4] = {1, 2, 0, 3};
constexpr int kGreyOrder[4] = {1, 2, 0, 3};

// The level at position p of a channel dithered q quarter steps up.
constexpr int LevelAt(int q, const int (&order)[4], int p) {
  int upper = 0;
  for (int i = 0; i < q % 4; ++i) upper = upper || order[i] == p;
  return q / 4 + upper;
}

constexpr DitherData BuildDitherTable() {
  DitherData table{};
  for (int n = 0; n < 2048; ++n) {
    int r4 = n / 128, g4 = (n / 8) % 16, b3 = n % 8;
    int vr = r4 * 16, vg = g4 * 16, vb = b3 * 32;
    bool grey = r4 == g4 && r4 == 2 * b3 && r4 != 0;
    int p[4] = {};
    for (int pos = 0; pos < 4; ++pos) {
      if (grey) {
        p[pos] = StandardGreyFirst + LevelAt(QuarterSteps(vr, 124), kGreyOrder, pos);
        continue;
      }
      int r = LevelAt(QuarterSteps(vr, 4 * 6), kRedOrder, pos);
      int g = LevelAt(QuarterSteps(vg, 4 * 7), kGreenOrder, pos);
      int b = LevelAt(QuarterSteps(vb, 4 * 3), kBlueOrder, pos);
      p[pos] = StandardCubeIndex(r, g, b);
    }
    for (int c = 0; c < 8; ++c) {
      table.records[n][c] = static_cast<BYTE>(p[c % 2]);
      table.records[n][8 + c] = static_cast<BYTE>(p[2 + c % 2]);
    }
  }
  return table;
}

constexpr PaletteData kStandardPalette = BuildStandardPalette();
constexpr DitherData kDitherTable = BuildDitherTable();

}  // namespace

const BYTE (&StandardPalette)[256][3] = kStandardPalette.entries;
const BYTE (&DitherTable)[2048][16] = kDitherTable.records;
BYTE DitherPatterns[256][16];

USHORT MapToStandardPalette(BYTE* image, BYTE (**patterns)[16]) {
  BYTE* palette = image + BmpPalette;
  for (int c = 0; c < 256; ++c) {
    const BYTE* entry = palette + 3 * c;
    int n = (entry[2] / 16) * 128 + (entry[1] / 16) * 8 + entry[0] / 32;
    std::memcpy(DitherPatterns[c], DitherTable[n], 16);
  }
  *patterns = DitherPatterns;
  std::memcpy(palette, StandardPalette, sizeof(StandardPalette));
  return 1;
}
