// A program's icon (pointer resource 256) as the desktop shows it: a BMP of
// 1, 4, 8 or 24 bits, opaque; or, in the platform's pointer layout, a
// one-bit BMP twice as high as wide: its upper half the AND mask, its lower
// half the image (XOR). Where the mask is 1 the icon is transparent (the
// image's 1 there, the screen inverted, shows as transparent too); where it
// is 0 the image's colour shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bmp_file.h"

struct IconImage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint32_t> argb;  // top row first; alpha 0 or 255 in the high byte
};

// Whether the checked BMP is in the masked pointer layout.
bool IsMaskedIcon(const BmpLayout& layout);

// The icon of a BMP file image of size bytes; false when it is no BMP of a
// bitmap depth the layer reads.
bool ReadIconImage(const BYTE* image, size_t size, IconImage* icon);
