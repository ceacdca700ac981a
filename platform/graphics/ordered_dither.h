// An ordered dither onto the device table: a colour becomes, at each pel,
// one of the table's neighbouring levels around it, chosen by a 4 x 4
// threshold matrix, so that the mean over a few pels is the colour itself.
#pragma once

#include <algorithm>
#include <array>

#include "platform/gpi.h"
#include "platform/standard_palette.h"
#include "platform/types.h"

namespace gfx {

// Near-greys (the three channels at most this far apart) are dithered on the
// greys, with their mean brightness; other colours on the cube, each channel
// between its two nearest levels.
constexpr int GreySpread = 6;

// For each value 0-255 of one channel: the device level just below or at it
// and how many of the 16 thresholds take the level above (0-16).
struct DitherStep {
  BYTE level;
  BYTE upper;
};
struct DitherTables {
  std::array<DitherStep, 256> red, green, blue, grey;
  BYTE matrix[StretchDitherSide][StretchDitherSide];  // thresholds 0-15 by y and x
};
extern const DitherTables TheDitherTables;

inline int DitherLevel(const DitherStep& s, BYTE threshold) { return s.level + (threshold < s.upper ? 1 : 0); }

// The device table index for colour rgb at pel (x, y) of the target.
inline BYTE DitherToDevice(RGB rgb, LONG x, LONG y) {
  const DitherTables& t = TheDitherTables;
  const BYTE threshold = t.matrix[y & (StretchDitherSide - 1)][x & (StretchDitherSide - 1)];
  const int hi = std::max(rgb.bRed, std::max(rgb.bGreen, rgb.bBlue));
  const int lo = std::min(rgb.bRed, std::min(rgb.bGreen, rgb.bBlue));
  // Both worked out and one chosen, without a branch that pictures with
  // fine detail would keep mispredicting.
  const int mean = (rgb.bRed + rgb.bGreen + rgb.bBlue + 1) / 3;
  const int grey = StandardGreyFirst + DitherLevel(t.grey[static_cast<size_t>(mean)], threshold);
  const int cube = StandardCubeIndex(DitherLevel(t.red[rgb.bRed], threshold),
                                     DitherLevel(t.green[rgb.bGreen], threshold),
                                     DitherLevel(t.blue[rgb.bBlue], threshold));
  return static_cast<BYTE>(hi - lo <= GreySpread ? grey : cube);
}

}  // namespace gfx
