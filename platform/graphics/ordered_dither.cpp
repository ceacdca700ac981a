#include "graphics/ordered_dither.h"

#include "graphics/colours.h"
#include "platform/standard_palette.h"

namespace gfx {
namespace {

using Steps = std::array<DitherStep, 256>;

// levels[i] are the channel's values on the device table, increasing.
Steps BuildSteps(const BYTE* levels, int count) {
  Steps steps{};
  int i = 0;
  for (int v = 0; v < 256; ++v) {
    while (i + 1 < count && levels[i + 1] <= v) ++i;
    DitherStep& s = steps[static_cast<size_t>(v)];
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

DitherTables BuildTables() {
  const RGB* device = DeviceTable();
  BYTE red[StandardRedLevels], green[StandardGreenLevels], blue[StandardBlueLevels], grey[StandardGreyLevels];
  for (int r = 0; r < StandardRedLevels; ++r) red[r] = device[StandardCubeIndex(r, 0, 0)].bRed;
  for (int g = 0; g < StandardGreenLevels; ++g) green[g] = device[StandardCubeIndex(0, g, 0)].bGreen;
  for (int b = 0; b < StandardBlueLevels; ++b) blue[b] = device[StandardCubeIndex(0, 0, b)].bBlue;
  for (int k = 0; k < StandardGreyLevels; ++k) grey[k] = device[StandardGreyFirst + k].bRed;
  // Thresholds in the order that spreads each count of upper pels most
  // evenly over a 4 x 4 block.
  return DitherTables{BuildSteps(red, StandardRedLevels), BuildSteps(green, StandardGreenLevels),
                      BuildSteps(blue, StandardBlueLevels), BuildSteps(grey, StandardGreyLevels),
                      {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
}

}  // namespace

const DitherTables TheDitherTables = BuildTables();

}  // namespace gfx
