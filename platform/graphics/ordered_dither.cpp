#include "graphics/ordered_dither.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/colours.h"
#include "platform/standard_palette.h"

namespace gfx {
namespace {

// Near-greys (the three channels at most this far apart) are dithered on the
// greys, with their mean brightness; other colours on the cube, each channel
// between its two nearest levels.
constexpr int GreySpread = 6;

// The dither resolved for each of the 16 thresholds: what each value 0-255
// of a channel adds to the cube entry (its level, the one at or below it or
// the one above, times the channel's step), the grey index for each sum of
// the three channels, and the device index of each cube entry.
constexpr int DitherThresholds = StretchDitherSide * StretchDitherSide;
struct DitherTables {
  BYTE red[DitherThresholds][256], green[DitherThresholds][256], blue[DitherThresholds][256];
  BYTE grey[DitherThresholds][3 * 255 + 1];
  BYTE device[StandardRedLevels * StandardRedStep];
  BYTE matrix[StretchDitherSide][StretchDitherSide];  // thresholds 0-15 by y and x
};

// For each value 0-255 of one channel: the device level just below or at it
// and how many of the 16 thresholds take the level above (0-16).
struct DitherStep {
  int level;
  int upper;
};
using Steps = std::array<DitherStep, 256>;

// levels[i] are the channel's values on the device table, increasing.
Steps BuildSteps(const BYTE* levels, int count) {
  Steps steps{};
  int i = 0;
  for (int v = 0; v < 256; ++v) {
    while (i + 1 < count && levels[i + 1] <= v) ++i;
    DitherStep& s = steps[static_cast<size_t>(v)];
    s.level = i;
    if (i + 1 >= count) {
      s.upper = 0;
      continue;
    }
    const int low = levels[i], high = levels[i + 1];
    // round(16 * (v - low) / (high - low))
    s.upper = (32 * (v - low) + (high - low)) / (2 * (high - low));
  }
  return steps;
}

int DitherLevel(const DitherStep& s, int threshold) { return s.level + (threshold < s.upper ? 1 : 0); }

DitherTables BuildTables() {
  const RGB* device = DeviceTable();
  BYTE red[StandardRedLevels], green[StandardGreenLevels], blue[StandardBlueLevels], grey[StandardGreyLevels];
  for (int r = 0; r < StandardRedLevels; ++r) red[r] = device[StandardCubeIndex(r, 0, 0)].bRed;
  for (int g = 0; g < StandardGreenLevels; ++g) green[g] = device[StandardCubeIndex(0, g, 0)].bGreen;
  for (int b = 0; b < StandardBlueLevels; ++b) blue[b] = device[StandardCubeIndex(0, 0, b)].bBlue;
  for (int k = 0; k < StandardGreyLevels; ++k) grey[k] = device[StandardGreyFirst + k].bRed;
  const Steps redSteps = BuildSteps(red, StandardRedLevels), greenSteps = BuildSteps(green, StandardGreenLevels),
              blueSteps = BuildSteps(blue, StandardBlueLevels), greySteps = BuildSteps(grey, StandardGreyLevels);
  // Thresholds in the order that spreads each count of upper pels most
  // evenly over a 4 x 4 block.
  static constexpr BYTE matrix[StretchDitherSide][StretchDitherSide] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  DitherTables t{};
  std::memcpy(t.matrix, matrix, sizeof matrix);
  for (int threshold = 0; threshold < DitherThresholds; ++threshold) {
    for (size_t v = 0; v < 256; ++v) {
      t.red[threshold][v] = static_cast<BYTE>(StandardRedStep * DitherLevel(redSteps[v], threshold));
      t.green[threshold][v] = static_cast<BYTE>(StandardGreenStep * DitherLevel(greenSteps[v], threshold));
      t.blue[threshold][v] = static_cast<BYTE>(DitherLevel(blueSteps[v], threshold));
    }
    // Greys by the mean of the three channels, rounded.
    for (size_t sum = 0; sum <= 3 * 255; ++sum)
      t.grey[threshold][sum] = static_cast<BYTE>(StandardGreyFirst + DitherLevel(greySteps[(sum + 1) / 3], threshold));
  }
  for (int m = 0; m < StandardRedLevels * StandardRedStep; ++m)
    t.device[m] = static_cast<BYTE>(
        StandardCubeIndex(m / StandardRedStep, m / StandardGreenStep % StandardGreenLevels, m % StandardBlueLevels));
  return t;
}

const DitherTables TheDitherTables = BuildTables();

}  // namespace

void DitherRowToDevice(const RGB* colours, size_t count, LONG x, LONG y, BYTE* out) {
  const DitherTables& t = TheDitherTables;
  // One pass for each of the row's four thresholds, with its tables at hand.
  for (size_t phase = 0; phase < StretchDitherSide && phase < count; ++phase) {
    const BYTE threshold = t.matrix[y & (StretchDitherSide - 1)][(x + static_cast<LONG>(phase)) & (StretchDitherSide - 1)];
    const BYTE *red = t.red[threshold], *green = t.green[threshold], *blue = t.blue[threshold];
    const BYTE* grey = t.grey[threshold];
    for (size_t i = phase; i < count; i += StretchDitherSide) {
      const RGB c = colours[i];
      const int hi = std::max(c.bRed, std::max(c.bGreen, c.bBlue));
      const int lo = std::min(c.bRed, std::min(c.bGreen, c.bBlue));
      // Both worked out and one chosen, without a branch that pictures with
      // fine detail would keep mispredicting.
      const BYTE onGreys = grey[c.bRed + c.bGreen + c.bBlue];
      const BYTE onCube = t.device[red[c.bRed] + green[c.bGreen] + blue[c.bBlue]];
      out[i] = hi - lo <= GreySpread ? onGreys : onCube;
    }
  }
}

}  // namespace gfx
