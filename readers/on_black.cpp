// Compositing on black.
#include "on_black.h"

namespace {

// c x a / 255, rounded to the nearest.
inline BYTE OnBlack(unsigned c, unsigned a) {
  // Rounds without dividing: for 255 x 255, t is 65153, adding t >> 8 (254) makes 65407, and its
  // high byte is 255.
  const unsigned t = c * a + 128;
  return static_cast<BYTE>((t + (t >> 8)) >> 8);
}

template <USHORT samples>
void Composite(BYTE* pixels, size_t count) {
  const BYTE* in = pixels;
  BYTE* out = pixels;
  // Must run front to back: out never gets ahead of in, so only samples already read are
  // overwritten.
  for (size_t i = 0; i < count; ++i, in += samples + 1, out += samples) {
    const BYTE alpha = in[samples];
    for (USHORT k = 0; k < samples; ++k) out[k] = OnBlack(in[k], alpha);
  }
}

}  // namespace

void CompositeOnBlack(BYTE* pixels, size_t count, USHORT colourSamples) {
  if (colourSamples == 1) Composite<1>(pixels, count);
  else Composite<3>(pixels, count);
}
