#include "graphics/ordered_dither.h"

#include <algorithm>
#include <array>

#include "graphics/colours.h"

namespace gfx {
namespace {

// Thresholds 0-15 in the order that spreads each count of upper pels most
// evenly over a 4 x 4 block (rows by y, columns by x).
constexpr BYTE kMatrix[4][4] = {
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
};

// For each value 0-255 of one channel: the level just below or at it and
// how many of the 16 thresholds take the level above (0-16).
struct Step {
  BYTE level;
  BYTE upper;
};
using Steps = std::array<Step, 256>;

// levels[i] are the channel's values on the device table, increasing.
Steps BuildSteps(const BYTE* levels, int count) {
  Steps steps{};
  int i = 0;
  for (int v = 0; v < 256; ++v) {
    while (i + 1 < count && levels[i + 1] <= v) ++i;
    Step& s = steps[static_cast<size_t>(v)];
    s.level = static_cast<BYTE>(i);
    if (i + 1 >= count) {
      s.upper = 0;
      continue;
    }
    const int low = levels[i], high = levels[i + 1];
    // round(16 * (v - low) / (high - low))
    s.upper = static_cast<BYTE>((32 * (v - low) + (high - low)) / (2 * (high - low)));
  }
  return steps;
}

int CubeIndex(int r, int g, int b) {
  const int m = 32 * r + 4 * g + b;
  return m < 112 ? m : m + 32;
}

struct Tables {
  Steps red, green, blue, grey;
};

Tables BuildTables() {
  const RGB* device = DeviceTable();
  BYTE red[7], green[8], blue[4], grey[32];
  for (int r = 0; r < 7; ++r) red[r] = device[CubeIndex(r, 0, 0)].bRed;
  for (int g = 0; g < 8; ++g) green[g] = device[CubeIndex(0, g, 0)].bGreen;
  for (int b = 0; b < 4; ++b) blue[b] = device[CubeIndex(0, 0, b)].bBlue;
  for (int k = 0; k < 32; ++k) grey[k] = device[112 + k].bRed;
  return Tables{BuildSteps(red, 7), BuildSteps(green, 8), BuildSteps(blue, 4), BuildSteps(grey, 32)};
}

const Tables kTables = BuildTables();

inline int Level(const Step& s, BYTE threshold) { return s.level + (threshold < s.upper ? 1 : 0); }

}  // namespace

BYTE DitherToDevice(RGB rgb, LONG x, LONG y) {
  const Tables& t = kTables;
  const BYTE threshold = kMatrix[y & 3][x & 3];
  const int hi = std::max(rgb.bRed, std::max(rgb.bGreen, rgb.bBlue));
  const int lo = std::min(rgb.bRed, std::min(rgb.bGreen, rgb.bBlue));
  if (hi - lo <= GreySpread) {
    const int mean = (rgb.bRed + rgb.bGreen + rgb.bBlue + 1) / 3;
    return static_cast<BYTE>(112 + Level(t.grey[static_cast<size_t>(mean)], threshold));
  }
  return static_cast<BYTE>(CubeIndex(Level(t.red[rgb.bRed], threshold), Level(t.green[rgb.bGreen], threshold),
                                     Level(t.blue[rgb.bBlue], threshold)));
}

}  // namespace gfx
