// Floyd-Steinberg error diffusion onto a chosen palette.
#include "error_diffusion.h"

#include <algorithm>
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

// The pel's value with the error it receives: errors of -256 to 256 (more
// than the shares of errors of 255 can add up to) limited, and the sum
// clamped to 0 to 255, through tables: the pels' chain of errors is the
// loop's whole cost, and a branch mispredicted in a noisy picture would
// lengthen every link.
struct DiffusionTables {
  int limited[513];   // error + 256
  BYTE clamped[320];  // value + 32
  DiffusionTables() {
    for (int e = -256; e <= 256; ++e) limited[e + 256] = LimitError(e);
    for (int v = -32; v < 288; ++v) clamped[v + 32] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
};

const DiffusionTables Tables;

// The palette entry nearest to the centre of cell, distances weighed as the
// cut of the colour space weighs them.
// The distances to every entry are worked out first and their least found
// after, two plain loops the compiler turns into vector instructions (built
// for AVX-512, AVX2 and plain x86-64, the program picking its processor's
// at start): a picture meets thousands of cells, each asking this of 256
// entries.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
uint16_t NearestEntry(ULONG cell) {
  const int red = static_cast<int>(cell >> 11) * 8 + 4;
  const int green = static_cast<int>((cell >> 5) & 63) * 4 + 2;
  const int blue = static_cast<int>(cell & 31) * 8 + 4;
  const ChosenColours& colours = *Diffusion.colours;
  const int count = colours.count;
  int distances[256];
  for (int i = 0; i < count; ++i) {
    const int dr = 2 * (red - colours.red[i]);
    const int dg = 3 * (green - colours.green[i]);
    const int db = blue - colours.blue[i];
    distances[i] = dr * dr + dg * dg + db * db;
  }
  int least = INT32_MAX;
  for (int i = 0; i < count; ++i) least = std::min(least, distances[i]);
  int best = 0;
  while (distances[best] != least) ++best;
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

namespace {

// The errors carried along one run of a row: what the next pel of the run
// receives, and what the next row's pels below and behind and below the
// current one have gathered so far.
struct Chain {
  long x;      // the pel to map next
  long count;  // pels of the run left
  int ahead[3];
  int belowBehind[3];
  int belowHere[3];
};

// A row is mapped as a few runs side by side, one pel of each in turn: each
// pel's colour waits on its neighbour's error, so one run at a time leaves
// the processor waiting on that chain; runs of their own keep it busy.
// Errors are not passed from one run to the next (as at the picture's
// edges); the runs' seams move from row to row.
constexpr int MostRuns = 4;
constexpr long LeastRunPels = 64;

// below[x]: what pel x of this row receives from the row above, then, once
// the pel after it (in the direction of the row) is mapped, what pel x of
// the next row receives. The run's first pel's share behind it, outside
// the run, goes to spill.
inline void DiffusePel(Chain& chain, const BYTE* row, BYTE* indices, int* below, long step, int* spill,
                       bool first) {
  const ChosenColours& colours = *Diffusion.colours;
  const long x = chain.x;
  const BYTE* pel = row + 3 * x;
  int* here = below + 3 * x;
  int value[3];
  for (int c = 0; c < 3; ++c) {
    // The errors this pel receives: from the row above and from the pel
    // before it (9 and 7 sixteenths of errors of at most 255: at most 255).
    const int error = (here[c] + chain.ahead[c] + 8) >> 4;
    value[c] = Tables.clamped[pel[c] + Tables.limited[error + 256] + 32];
  }
  const ULONG cell = HistogramCell(static_cast<BYTE>(value[0]), static_cast<BYTE>(value[1]),
                                   static_cast<BYTE>(value[2]));
  uint16_t& known = Diffusion.nearest[cell];
  if (known == 0) known = static_cast<uint16_t>(NearestEntry(cell) + 1);
  const int entry = known - 1;
  indices[x] = static_cast<BYTE>(entry);
  const int chosen[3] = {colours.red[entry], colours.green[entry], colours.blue[entry]};
  int* behind = first ? spill : here - 3 * step;
  for (int c = 0; c < 3; ++c) {
    const int error = value[c] - chosen[c];
    // 3/16 to the pel below and behind, 5/16 below, 1/16 below ahead,
    // 7/16 to the next pel of the row.
    behind[c] = chain.belowBehind[c] + 3 * error;
    chain.belowBehind[c] = chain.belowHere[c] + 5 * error;
    chain.belowHere[c] = error;
    chain.ahead[c] = 7 * error;
  }
  chain.x += step;
  --chain.count;
}

}  // namespace

void DiffuseRow(const BYTE* row, BYTE* indices) {
  const long width = static_cast<long>(Diffusion.width);
  const bool leftward = Diffusion.row % 2 == 1;
  ++Diffusion.row;
  const long step = leftward ? -1 : 1;
  int* below = Diffusion.below.data() + 3;
  int spill[3];
  const int runs = static_cast<int>(std::clamp<long>(width / LeastRunPels, 1, MostRuns));
  Chain chains[MostRuns] = {};
  for (int r = 0; r < runs; ++r) {
    const long first = width * r / runs;
    const long end = width * (r + 1) / runs;
    chains[r].x = leftward ? end - 1 : first;
    chains[r].count = end - first;
  }
  // The first pel of each run, whose share behind it is spilled; then a
  // pel of each run in turn while all have pels; then what is left.
  for (int r = 0; r < runs; ++r) DiffusePel(chains[r], row, indices, below, step, spill, true);
  long together = chains[0].count;
  for (int r = 1; r < runs; ++r) together = std::min(together, chains[r].count);
  for (long n = 0; n < together; ++n)
    for (int r = 0; r < runs; ++r) DiffusePel(chains[r], row, indices, below, step, spill, false);
  for (int r = 0; r < runs; ++r) {
    while (chains[r].count > 0) DiffusePel(chains[r], row, indices, below, step, spill, false);
    // The last pel's share below.
    int* last = below + 3 * (chains[r].x - step);
    for (int c = 0; c < 3; ++c) last[c] = chains[r].belowBehind[c];
  }
}
