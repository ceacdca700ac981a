// The 8-bit picture with the grey ramp as its palette, which grey pictures
// are read into (outcome GreyRamp).
#pragma once

#include "readers/bmp_image.h"

// Allocates an 8-bit picture of width x height whose palette entry i is grey
// i, once the picture can be afforded. 1 / 0.
USHORT AllocGreyPicture(USHORT width, USHORT height, BYTE** image);
