// Floyd-Steinberg error diffusion onto a chosen palette.
#include "error_diffusion.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct DiffusionState {
  const ChosenColours* colours;
  ULONG width;
  ULONG row;  // rows mapped so far
  // Errors carried to the next row, in sixteenths, three per pel with a
  // pel's room either side.
  std::vector<int> below;
  // The palette entry nearest to each histogram cell, plus one; 0 until
  // the cell is first met.
  uint16_t nearest[HistogramCells];
};

DiffusionState Diffusion;

// Errors up to 16 pass as they are, larger ones grow half as fast up to 32,
// and none is passed on larger than that.
int LimitError(int error) {
  const int size = error < 0 ? -error : error;
  const int limited = size < 16 ? size : size < 48 ? 16 + (size - 16) / 2 : 32;
  return error < 0 ? -limited : limited;
}

BYTE Clamp(int value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The palette entry nearest to the centre of cell, distances weighed as the
// cut of the colour space weighs them.
uint16_t NearestEntry(ULONG cell) {
  const int red = static_cast<int>(cell >> 11) * 8 + 4;
  const int green = static_cast<int>((cell >> 5) & 63) * 4 + 2;
  const int blue = static_cast<int>(cell & 31) * 8 + 4;
  const ChosenColours& colours = *Diffusion.colours;
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < colours.count; ++i) {
    const int dr = 2 * (red - colours.red[i]);
    const int dg = 3 * (green - colours.green[i]);
    const int db = blue - colours.blue[i];
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return static_cast<uint16_t>(best);
}

}  // namespace

void StartErrorDiffusion(const ChosenColours* colours, ULONG width) {
  Diffusion.colours = colours;
  Diffusion.width = width;
  Diffusion.row = 0;
  Diffusion.below.assign(3 * (size_t{width} + 2), 0);
  std::memset(Diffusion.nearest, 0, sizeof Diffusion.nearest);
}

void DiffuseRow(const BYTE* row, BYTE* indices) {
  const ChosenColours& colours = *Diffusion.colours;
  const long width = static_cast<long>(Diffusion.width);
  const bool leftward = Diffusion.row % 2 == 1;
  ++Diffusion.row;
  const long step = leftward ? -1 : 1;
  long x = leftward ? width - 1 : 0;
  // below[x]: what pel x of this row receives from the row above, then,
  // once pel x + 1 (in the direction of the row) is mapped, what pel x of
  // the next row receives. What the next row's pels below and behind and
  // below this pel have gathered so far, and this row's next pel, is
  // carried along.
  int* below = Diffusion.below.data() + 3;
  int ahead[3] = {0, 0, 0};
  int belowBehind[3] = {0, 0, 0};
  int belowHere[3] = {0, 0, 0};
  for (long n = 0; n < width; ++n, x += step) {
    const BYTE* pel = row + 3 * x;
    int* here = below + 3 * x;
    int value[3];
    for (int c = 0; c < 3; ++c) {
      // The errors this pel receives: from the row above (stored at here)
      // and from the pel before it.
      const int error = (here[c] + ahead[c] + 8) >> 4;
      value[c] = Clamp(pel[c] + LimitError(error));
    }
    const ULONG cell = HistogramCell(static_cast<BYTE>(value[0]), static_cast<BYTE>(value[1]),
                                     static_cast<BYTE>(value[2]));
    uint16_t& known = Diffusion.nearest[cell];
    if (known == 0) known = static_cast<uint16_t>(NearestEntry(cell) + 1);
    const int entry = known - 1;
    indices[x] = static_cast<BYTE>(entry);
    const int chosen[3] = {colours.red[entry], colours.green[entry], colours.blue[entry]};
    for (int c = 0; c < 3; ++c) {
      const int error = value[c] - chosen[c];
      // 3/16 to the pel below and behind, 5/16 below, 1/16 below ahead,
      // 7/16 to the next pel of the row.
      int* behind = here - 3 * step;
      behind[c] = belowBehind[c] + 3 * error;
      belowBehind[c] = belowHere[c] + 5 * error;
      belowHere[c] = error;
      ahead[c] = 7 * error;
    }
  }
  // The last pel's share below.
  int* last = below + 3 * (x - step);
  for (int c = 0; c < 3; ++c) last[c] = belowBehind[c];
}
