// Pictures with an alpha channel shown as on the viewer's black margins.
#pragma once

#include <cstddef>

#include "readers/bmp_image.h"

// Composites count pixels of colourSamples colour bytes followed by one
// alpha byte on black, in place: each colour byte becomes colour x alpha /
// 255, rounded, and the pixels close up to colourSamples bytes each from
// the start of pixels.
void CompositeOnBlack(BYTE* pixels, size_t count, USHORT colourSamples);
