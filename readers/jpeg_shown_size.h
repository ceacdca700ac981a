// Decoding a JPEG picture at about the size it is shown at: libjpeg scales
// its inverse transform by n / 8, which costs a fraction of the full decode.
#pragma once

#include "platform/types.h"

// A shown bound that is not known when a read starts: asked with the
// picture's own size once the file's header gives it; 1 with the bound in
// *boundWidth x *boundHeight, 0 to abandon the read.
typedef USHORT (*JpegBoundSource)(ULONG width, ULONG height, ULONG* boundWidth, ULONG* boundHeight);
// Like SetJpegShownBound, the bound to come from source, asked at most once.
void SetJpegShownBoundSource(JpegBoundSource source);

// The n of the n / 8 scale to decode a width x height picture at for this
// thread's shown bound: 8 (its own size) without a bound or where the fit
// shrinks the picture by less than 2, else the smallest n whose picture
// still covers the fit either way round (so that a picture turned by a
// quarter after decoding is covered too). 0 when the bound's source
// abandons the read.
int JpegScaleEighths(ULONG width, ULONG height);
// The same for the shown bound bw x bh.
int JpegScaleEighthsFor(ULONG width, ULONG height, ULONG bw, ULONG bh);
// This thread's shown bound; 0 x 0 while its source has not been asked.
void QueryJpegShownBound(ULONG* width, ULONG* height);

// Records that the read in progress decodes a width x height picture
// smaller (LastJpegScaled).
void NoteJpegScaled(ULONG width, ULONG height);
