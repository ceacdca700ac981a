// The 8-bit pictures that readers fill straight from their files: with a
// palette of their own, or with the grey ramp as their palette (outcome
// GreyRamp).
#pragma once

#include "readers/bmp_image.h"

// Allocates an 8-bit picture of width x height with an all-black palette,
// once the picture can be afforded. 1 / 0.
USHORT AllocEightBitPicture(USHORT width, USHORT height, BYTE** image);
// The same, whose palette entry i is grey i.
USHORT AllocGreyPicture(USHORT width, USHORT height, BYTE** image);
