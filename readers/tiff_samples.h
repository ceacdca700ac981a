// TIFF pictures that libtiff's colour interface refuses (16-bit CMYK among
// them), read through its strip and tile interface.
#pragma once

#include <tiffio.h>

#include "readers/bmp_image.h"

// Reads the first picture of an open file of 8 or 16 bits a sample
// (unsigned), grey (either way round), RGB or CMYK inks, samples one after
// another or in separate planes, in strips or tiles: grey pictures become
// grey-ramp pictures, the others are reduced like every true-colour
// picture. 16-bit samples are scaled to 8 with rounding; CMYK becomes red,
// green and blue as the colour interface turns 8-bit CMYK. GreyRamp,
// OwnPalette or Failed.
ReadOutcome ReadTiffSamples(TIFF* tiff, uint32_t width, uint32_t height, BYTE** image);
