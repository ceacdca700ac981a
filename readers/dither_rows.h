// The ordered dither of 8-bit pictures onto the standard palette: each pel
// rewritten through its colour's 2 x 2 pattern.
#pragma once

#include "platform/types.h"

// Prepares the tables for a picture of width x height whose colours have
// these patterns (from MapToStandardPalette).
void StartDither(const BYTE (*patterns)[16], ULONG width, ULONG height);

// Rewrites rows rows of width pels from in to out (in and out may be the
// same): pel c of picture row j, column i, becomes byte (j mod 2) * 8 +
// (i mod 8) of pattern c, rows counted from the bottom of the picture and
// the first one being row firstRow. Rows lie inStride and outStride bytes
// apart.
void DitherRows(const BYTE* in, ULONG inStride, BYTE* out, ULONG outStride, ULONG width,
                ULONG firstRow, ULONG rows);
