// TIFF strips read a strip at a time (up to 4 MB) or a row at a time
// through libtiff's scanline interface, for the common forms whose rows
// need no colour conversion: 1- to 8-bit grey, 1- to 8-bit palette and
// 8-bit red, green, blue. Rows come as the file stores them (the loader
// turns the picture upright). Memory stays a small strip or one row beside
// the 8-bit picture, however large the strips.
#pragma once

#include <tiffio.h>

#include "readers/bmp_image.h"

// 1 when the first picture of tiff is of these forms.
bool ReadsByScanline(TIFF* tiff);
// Reads it: grey into a grey-ramp picture, palette with its own colour map
// (as an 8-bit BMP with that palette), colour through the colour picture.
// GreyRamp, OwnPalette or Failed; workingBytes is what the library holds
// besides.
ReadOutcome ReadScanlines(TIFF* tiff, uint32_t width, uint32_t height, uint64_t workingBytes, BYTE** image);
