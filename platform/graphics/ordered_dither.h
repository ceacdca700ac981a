// An ordered dither onto the device table: a colour becomes, at each pel,
// one of the table's neighbouring levels around it, chosen by a 4 x 4
// threshold matrix, so that the mean over a few pels is the colour itself.
#pragma once

#include "platform/types.h"

namespace gfx {

// Near-greys (the three channels at most this far apart) are dithered on the
// 32 greys, with their mean brightness; other colours on the 7 x 8 x 4 cube,
// each channel between its two nearest levels.
constexpr int GreySpread = 6;

// The device table index for colour rgb at pel (x, y) of the target.
BYTE DitherToDevice(RGB rgb, LONG x, LONG y);

}  // namespace gfx
