// BMP files of 16, 24 and 32 bits a pel, each colour taken from its mask
// (the masks of the file, or those of uncompressed pels) and scaled to 8
// bits with rounding; alpha, where a mask gives it, composited on black.
// The rows go to the colour picture as every other true-colour picture's,
// read from the file a row at a time.
#include <algorithm>
#include <cstdlib>

#include "bmp_form.h"
#include "colour_picture.h"
#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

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

// Rows of the file read at a time (at least one), and a row's pels decoded.
BYTE BandBuffer[256 * 1024];
BYTE DecodedRow[4 * PictureSideLimit];

// Reads the file's rows, the top row first: a file stored from the bottom
// is read a band at a time from its end. Each row is decoded into
// DecodedRow, then, with alpha composited on black (where the picture has
// any), handed to the colour picture when take, else only its alpha
// gathered. 1 / 0 when the file ends early.
USHORT PassOverRows(FILE* stream, const BmpForm& form, USHORT samples, bool take, BYTE* alphas) {
  const uint64_t rowBytes = BmpRowBytes(form.width, form.bitCount);
  const USHORT bytesPerPel = form.bitCount / 8;
  const uint64_t pelBytes = BmpPelBytes(form.width, form.bitCount);
  const ULONG bandRows = std::max<ULONG>(1, static_cast<ULONG>(sizeof BandBuffer / rowBytes));
  for (ULONG top = 0; top < form.height; top += bandRows) {
    const ULONG rows = std::min<ULONG>(bandRows, form.height - top);
    // The band's first row in the file, and whether it holds the file's
    // last row, which may lack its padding.
    const ULONG first = form.topDown ? top : form.height - top - rows;
    const bool last = first + rows == form.height;
    const uint64_t bytes = (rows - 1) * rowBytes + (last ? pelBytes : rowBytes);
    if (!SeekPicture(stream, form.bitsOffset + first * rowBytes) ||
        !ReadPicture(stream, BandBuffer, static_cast<size_t>(bytes)))
      return 0;
    for (ULONG k = 0; k < rows; ++k) {
      const ULONG inBand = form.topDown ? k : rows - 1 - k;
      *alphas |= DecodeRow(BandBuffer + inBand * rowBytes, form.width, bytesPerPel, samples, DecodedRow);
      if (!take) continue;
      if (samples == 4 && *alphas != 0) CompositeOnBlack(DecodedRow, form.width, 3);
      else if (samples == 4) DropAlpha(DecodedRow, form.width);
      TakeColourRow(DecodedRow);
    }
  }
  return 1;
}

}  // namespace

ReadOutcome ReadBmpMasked(FILE* stream, const BmpForm& form, BYTE** image) {
  for (int c = 0; c < 4; ++c) {
    if (!PrepareChannel(form.masks[c], form.bitCount, &Channels[c])) return Failed;
  }
  const USHORT samples = form.masks[3] != 0 ? 4 : 3;
  USHORT passes = 0;
  if (!StartColourPicture(form.width, form.height, DecodedRows, 0, &passes)) return Failed;
  // A picture whose alpha is 0 throughout was written by a program that
  // leaves the byte unused: it is shown opaque, not as all black. Its alpha
  // is gathered over the whole file first.
  BYTE alphas = 0;
  bool read = samples == 3 || PassOverRows(stream, form, samples, false, &alphas);
  if (samples == 4 && alphas != 0) alphas = 0xFF;
  for (USHORT pass = 0; read && pass < passes; ++pass) read = PassOverRows(stream, form, samples, true, &alphas);
  if (!read) {
    DropColourPicture();
    return Failed;
  }
  return FinishColourPicture(image);
}
