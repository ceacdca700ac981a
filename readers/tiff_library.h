// TIFF files that the TIFF reader does not take, read through libtiff.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/bmp_image.h"

// The first picture of a TIFF file in any form libtiff decodes to colour
// (compressed, tiled, 1 to 16 bits per sample, palette, separate planes,
// CMYK, YCbCr): grey pictures become 8-bit pictures with the grey ramp,
// palette ones keep their colour map, others go through the colour
// reduction (readers/colour_picture.h). GreyRamp, OwnPalette or Failed;
// the library's messages go nowhere. The stream (of fileSize bytes) is left
// open.
ReadOutcome ReadTiffThroughLibrary(FILE* stream, int64_t fileSize, BYTE** image);
