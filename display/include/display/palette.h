// The standard palette and the ordered-dither mapping of 8-bit pictures onto it.
#pragma once

#include "platform/types.h"

// 256 entries of blue, green, red: a 7 x 8 x 4 cube with 32 greys at 112-143.
extern const BYTE (&StandardPalette)[256][3];
// 2048 records of 2 x 8 standard-palette indices, one per colour cell
// n = (red / 16) * 128 + (green / 16) * 8 + blue / 32.
extern const BYTE (&DitherTable)[2048][16];
// The patterns chosen for the picture converted last, one per palette entry.
extern BYTE DitherPatterns[256][16];

// Fills DitherPatterns from the picture's 256 palette triples (at byte 26 of
// the image), then overwrites that palette with StandardPalette. Stores the
// address of DitherPatterns in *patterns. Returns 1.
USHORT MapToStandardPalette(BYTE* image, BYTE (**patterns)[16]);
