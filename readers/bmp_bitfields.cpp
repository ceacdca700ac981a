// BMP files of 16, 24 and 32 bits a pel, each colour taken from its mask
// (the masks of the file, or those of uncompressed pels) and scaled to 8
// bits with rounding; alpha, where a mask gives it, composited on black.
// The pels are held as red, green, blue rows and reduced like every other
// true-colour picture.
#include <algorithm>
#include <cstdlib>

#include "bmp_form.h"
#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "true_colour.h"

namespace {

// Channel values wider than this are first cut to their upper 16 bits.
constexpr int WidestScaled = 16;

struct Channel {
  ULONG mask;
  int shift;  // of the mask's lowest bit, and of the bits cut beyond 16
  int drop;
  BYTE scaled[1 << WidestScaled];  // value -> 0 to 255, rounded
};

Channel Channels[4];

// 1 for a mask of one run of bits within the pel (or none).
USHORT PrepareChannel(ULONG mask, USHORT bitCount, Channel* channel) {
  channel->mask = mask;
  channel->shift = 0;
  channel->drop = 0;
  if (mask == 0) return 1;
  if (bitCount < 32 && (mask >> bitCount) != 0) return 0;
  const int low = __builtin_ctz(mask);
  const ULONG run = mask >> low;
  if ((run & (run + 1)) != 0) return 0;
  const int width = __builtin_popcount(mask);
  channel->shift = low;
  channel->drop = std::max(0, width - WidestScaled);
  const uint64_t top = (uint64_t{1} << (width - channel->drop)) - 1;
  for (uint64_t v = 0; v <= top; ++v)
    channel->scaled[v] = static_cast<BYTE>((v * 255 + top / 2) / top);
  return 1;
}

inline BYTE ChannelValue(const Channel& channel, ULONG pel) {
  if (channel.mask == 0) return 0;
  return channel.scaled[((pel & channel.mask) >> channel.shift) >> channel.drop];
}

// One file row into samples bytes a pel (3, or 4 with alpha). Returns the
// alpha values ORed together.
BYTE DecodeRow(const BYTE* in, USHORT width, USHORT bytesPerPel, USHORT samples, BYTE* out) {
  BYTE alphas = 0;
  for (ULONG i = 0; i < width; ++i, in += bytesPerPel, out += samples) {
    ULONG pel = in[0] | ULONG{in[1]} << 8;
    if (bytesPerPel > 2) pel |= ULONG{in[2]} << 16;
    if (bytesPerPel > 3) pel |= ULONG{in[3]} << 24;
    out[0] = ChannelValue(Channels[0], pel);
    out[1] = ChannelValue(Channels[1], pel);
    out[2] = ChannelValue(Channels[2], pel);
    if (samples == 4) {
      out[3] = ChannelValue(Channels[3], pel);
      alphas |= out[3];
    }
  }
  return alphas;
}

// Pels of four samples closed up to their three colours, alpha dropped.
void DropAlpha(BYTE* pels, size_t count) {
  for (size_t i = 0; i < count; ++i) std::copy(pels + 4 * i, pels + 4 * i + 3, pels + 3 * i);
}

// One row of the file, read from the stream.
BYTE RowBuffer[4 * PictureSideLimit + 4];

}  // namespace

ReadOutcome ReadBmpMasked(FILE* stream, const BmpForm& form, BYTE** image) {
  for (int c = 0; c < 4; ++c) {
    if (!PrepareChannel(form.masks[c], form.bitCount, &Channels[c])) return Failed;
  }
  const USHORT samples = form.masks[3] != 0 ? 4 : 3;
  const USHORT bytesPerPel = form.bitCount / 8;
  const uint64_t pels = uint64_t{form.width} * form.height;
  if (!AffordPicture(form.width, form.height, samples * pels)) return Failed;
  BYTE* held = static_cast<BYTE*>(std::malloc(samples * pels));
  if (held == nullptr) return Failed;
  const uint64_t rowBytes = BmpRowBytes(form.width, form.bitCount);
  const size_t pelBytes = size_t{bytesPerPel} * form.width;
  bool read = SeekPicture(stream, form.bitsOffset);
  BYTE alphas = 0;
  for (ULONG j = 0; read && j < form.height; ++j) {
    // The last row of the file may lack its padding.
    read = ReadPicture(stream, RowBuffer, j + 1u < form.height ? static_cast<size_t>(rowBytes) : pelBytes);
    const ULONG row = form.topDown ? j : form.height - 1u - j;
    if (read) alphas |= DecodeRow(RowBuffer, form.width, bytesPerPel, samples, held + size_t{samples} * row * form.width);
  }
  ReadOutcome outcome = Failed;
  if (read) {
    // A picture whose alpha is 0 throughout was written by a program that
    // leaves the byte unused: it is shown opaque, not as all black.
    if (samples == 4 && alphas != 0) CompositeOnBlack(held, pels, 3);
    else if (samples == 4) DropAlpha(held, pels);
    outcome = ReduceHeldTrueColour(held, form.width, form.height, image);
  }
  std::free(held);
  return outcome;
}
