// Decoding a JPEG picture at about the size it is shown at: libjpeg scales
// its inverse transform by n / 8, which costs a fraction of the full decode.
#pragma once

#include "platform/types.h"

// The n of the n / 8 scale to decode a width x height picture at for the
// shown bound of SetJpegShownBound: 8 (its own size) without a bound or
// where the fit shrinks the picture by less than 2, else the smallest n
// whose picture still covers the fit either way round (so that a picture
// turned by a quarter after decoding is covered too).
int JpegScaleEighths(ULONG width, ULONG height);

// Records that the read in progress decodes a width x height picture
// smaller (LastJpegScaled).
void NoteJpegScaled(ULONG width, ULONG height);
