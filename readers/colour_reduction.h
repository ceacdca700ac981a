// Colour reduction of true-colour pictures: pixels counted in 2048 colour
// cells, then a palette of the cells that occur and each cell's index.
#pragma once

#include "platform/types.h"

// The 11-bit colour cell of a pixel: red / 16, green / 16, blue / 32.
constexpr USHORT ColourKey(BYTE red, BYTE green, BYTE blue) {
  return static_cast<USHORT>(((red >> 4) << 7) | ((green >> 4) << 3) | (blue >> 5));
}

// Pixel counts per cell while counting, palette indices afterwards.
extern LONG ColourCounts[2048];

void ClearColourCounts();
inline void CountColour(BYTE red, BYTE green, BYTE blue) { ++ColourCounts[ColourKey(red, green, blue)]; }
// Writes the palette of the cells that occur (folding rare cells into coarse
// ones while more than 255 occur) into an 8-bit image with an all-zero
// palette, and turns every counted entry into its palette index.
void BuildReducedPalette(BYTE* image);
inline BYTE ReducedIndex(BYTE red, BYTE green, BYTE blue) {
  return static_cast<BYTE>(ColourCounts[ColourKey(red, green, blue)]);
}
