#include "jpeg_shown_size.h"

#include <cstdint>

#include "readers/reader.h"

namespace {

struct ShownSize {
  ULONG boundWidth, boundHeight;  // 0 x 0: every picture at its own size
  JpegBoundSource source;         // asked for the bound first, when there is one
  USHORT scaled;                  // the last read since the bound was set decoded smaller
  ULONG ownWidth, ownHeight;      // and the picture's own size
};
// One per thread: a picture read ahead on a worker (readers/read_ahead.h)
// decodes for a bound of its own while the window's thread sets and asks
// its own.
thread_local ShownSize Shown;

// Whether n / 8 of a width x height picture (libjpeg rounds up) covers the
// fit of the picture into a bound of bw x bh, the picture's sides times
// min(bw / width, bh / height): n / 8 at least one of the two.
bool Covers(uint64_t n, ULONG width, ULONG height, ULONG bw, ULONG bh) {
  return n * width >= 8 * uint64_t{bw} || n * height >= 8 * uint64_t{bh};
}

}  // namespace

void SetJpegShownBound(ULONG width, ULONG height) {
  Shown = ShownSize{width, height, nullptr, 0, 0, 0};
}

void SetJpegShownBoundSource(JpegBoundSource source) {
  Shown = ShownSize{0, 0, source, 0, 0, 0};
}

USHORT LastJpegScaled(ULONG* width, ULONG* height) {
  *width = Shown.ownWidth;
  *height = Shown.ownHeight;
  return Shown.scaled;
}

void QueryJpegShownBound(ULONG* width, ULONG* height) {
  *width = Shown.boundWidth;
  *height = Shown.boundHeight;
}

int JpegScaleEighths(ULONG width, ULONG height) {
  if (Shown.source != nullptr) {
    if (!Shown.source(width, height, &Shown.boundWidth, &Shown.boundHeight)) return 0;
    Shown.source = nullptr;
  }
  return JpegScaleEighthsFor(width, height, Shown.boundWidth, Shown.boundHeight);
}

int JpegScaleEighthsFor(ULONG width, ULONG height, ULONG bw, ULONG bh) {
  if (bw == 0 || bh == 0 || width == 0 || height == 0) return 8;
  // The fit must shrink by 2 or more, whichever way round the picture is
  // shown: half the picture no smaller than both fits' needs.
  for (int n = 1; n < 8; ++n) {
    if (Covers(n, width, height, bw, bh) && Covers(n, width, height, bh, bw)) return n <= 4 ? n : 8;
  }
  return 8;
}

void NoteJpegScaled(ULONG width, ULONG height) {
  Shown.scaled = 1;
  Shown.ownWidth = width;
  Shown.ownHeight = height;
}
