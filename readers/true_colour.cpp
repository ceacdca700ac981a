// Two-pass colour reduction of a true-colour picture read from a file.
#include "true_colour.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "display/huge.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// One row of up to 32767 pixels of three bytes, and one byte more: the key of
// the last pixel is taken from a 4-byte load (KeyAt).
BYTE TrueColourRow[3 * 32767 + 1];

// Moves to the next segment that has bytes. 1 / 0 when the run is over.
USHORT NextSegment(PixelRun* run) {
  while (run->left == 0) {
    if (run->segment + 1 >= run->segments) return 0;
    ++run->segment;
    run->left = run->lengths[run->segment];
    if (!SeekPicture(run->stream, run->offsets[run->segment])) return 0;
  }
  return 1;
}

// Reads count bytes of the run into destination (nullptr: drops them).
USHORT ReadRunBytes(PixelRun* run, BYTE* destination, ULONG count) {
  BYTE scratch[256];
  while (count > 0) {
    if (!NextSegment(run)) return 0;
    ULONG piece = std::min(count, run->left);
    if (destination == nullptr) piece = std::min<ULONG>(piece, sizeof scratch);
    if (!ReadPicture(run->stream, destination ? destination : scratch, piece)) return 0;
    run->left -= piece;
    count -= piece;
    if (destination != nullptr) destination += piece;
  }
  return 1;
}

// The counts of one pass, spread over four tables by pixel position: a run of
// pixels of one cell then increments four entries in turn instead of waiting
// on one. The pass adds them into ColourCounts at its end.
LONG LaneCounts[4][2048];

// The colour cell (ColourKey) of a pixel whose bytes are the low three bytes
// of v. One multiplication by 2^24 + 2^12 + 1 shifts the masked channel bits
// by three amounts at once and adds the copies: red, green and blue meet in
// their places in the key without carries, and the other copies fall
// outside it (KeyFormulaHolds checks every cell). A blue-green-red pixel is
// turned around first, which puts its channels in the same order, one byte up.
template <ChannelOrder channels>
constexpr USHORT KeyOf(uint32_t v) {
  if constexpr (channels == BlueGreenRed) {
    // red bits 12-15 -> 36-39, green bits 20-23 -> 32-35, blue bits 29-31 -> 29-31
    const uint64_t turned = __builtin_bswap32(v) & 0xE0F0F000u;
    return static_cast<USHORT>(((turned * 0x1001001u) >> 29) & 0x7FF);
  } else {
    // red bits 4-7 -> 28-31, green bits 12-15 -> 24-27, blue bits 21-23 -> 21-23
    return static_cast<USHORT>((((v & 0xE0F0F0u) * 0x1001001u) >> 21) & 0x7FF);
  }
}

// The pixel of ColourKey(red, green, blue) in the given channel order.
template <ChannelOrder channels>
constexpr uint32_t PixelOf(BYTE red, BYTE green, BYTE blue) {
  if constexpr (channels == BlueGreenRed) return blue | green << 8 | uint32_t{red} << 16;
  else return red | green << 8 | uint32_t{blue} << 16;
}

// KeyOf gives ColourKey for every cell, with the bits a key drops and the
// fourth byte clear or set.
template <ChannelOrder channels>
constexpr bool KeyFormulaHolds() {
  for (int key = 0; key < 2048; ++key) {
    for (int low : {0x00, 0x1F, 0x0F}) {
      const BYTE red = static_cast<BYTE>((key >> 7) << 4 | (low & 0x0F));
      const BYTE green = static_cast<BYTE>(((key >> 3) & 15) << 4 | (low & 0x0F));
      const BYTE blue = static_cast<BYTE>((key & 7) << 5 | low);
      const uint32_t pixel = PixelOf<channels>(red, green, blue);
      if (ColourKey(red, green, blue) != key || KeyOf<channels>(pixel) != key ||
          KeyOf<channels>(pixel | 0xFF000000u) != key)
        return false;
    }
  }
  return true;
}
static_assert(KeyFormulaHolds<BlueGreenRed>() && KeyFormulaHolds<RedGreenBlue>());

// The colour cell of the pixel at pixel, from one 4-byte load whose fourth
// byte is ignored.
template <ChannelOrder channels>
USHORT KeyAt(const BYTE* pixel) {
  static_assert(std::endian::native == std::endian::little, "byte k of a pixel is bits 8k..8k+7");
  uint32_t v;
  std::memcpy(&v, pixel, sizeof v);
  return KeyOf<channels>(v);
}

template <ChannelOrder channels>
void CountRow(const BYTE* row, USHORT width) {
  ULONG i = 0;
  for (; i + 4 <= width; i += 4, row += 12) {
    ++LaneCounts[0][KeyAt<channels>(row)];
    ++LaneCounts[1][KeyAt<channels>(row + 3)];
    ++LaneCounts[2][KeyAt<channels>(row + 6)];
    ++LaneCounts[3][KeyAt<channels>(row + 9)];
  }
  for (; i < width; ++i, row += 3) ++LaneCounts[0][KeyAt<channels>(row)];
}

void AddLaneCounts() {
  for (const auto& lane : LaneCounts) {
    for (int key = 0; key < 2048; ++key) ColourCounts[key] += lane[key];
  }
}

// The palette index of every colour cell, as bytes: ColourCounts after
// BuildReducedPalette, in a table a quarter its size.
BYTE CellIndex[2048];

void BuildCellIndex() {
  for (int key = 0; key < 2048; ++key) CellIndex[key] = static_cast<BYTE>(ColourCounts[key]);
}

template <ChannelOrder channels>
void MapRow(const BYTE* row, USHORT width, BYTE* out) {
  for (ULONG i = 0; i < width; ++i, row += 3) out[i] = CellIndex[KeyAt<channels>(row)];
}

template <ChannelOrder channels>
USHORT CountPass(PixelRun* run, USHORT width, USHORT height) {
  ClearColourCounts();
  std::fill(&LaneCounts[0][0], &LaneCounts[0][0] + 4 * 2048, 0);
  if (!StartPixelRun(run)) return 0;
  for (USHORT j = 0; j < height; ++j) {
    if (!ReadPixelRow(run, TrueColourRow)) return 0;
    CountRow<channels>(TrueColourRow, width);
  }
  AddLaneCounts();
  return 1;
}

template <ChannelOrder channels>
USHORT MapPass(PixelRun* run, USHORT width, USHORT height, StoredOrder rows, BYTE* image) {
  const ULONG stride = BmpStride8(width);
  if (!StartPixelRun(run)) return 0;
  for (USHORT j = 0; j < height; ++j) {
    if (!ReadPixelRow(run, TrueColourRow)) return 0;
    const ULONG stored = rows == BottomRowFirst ? j : height - 1u - j;
    MapRow<channels>(TrueColourRow, width, image + BmpPixels8 + stored * stride);
  }
  return 1;
}

template <ChannelOrder channels>
ReadOutcome Reduce(PixelRun* run, USHORT width, USHORT height, StoredOrder rows, BYTE** image) {
  if (!CountPass<channels>(run, width, height)) return Failed;
  BYTE* block = nullptr;
  ULONG size = 0;
  const uint64_t wanted = BmpPixels8 + uint64_t{BmpStride8(width)} * height;
  if (!AllocHuge(&block, static_cast<ULONG>(wanted), &size)) return Failed;
  // The block comes zero-filled: an all-zero palette and zero row padding.
  WriteBmpHeader8(block, width, height);
  BuildReducedPalette(block);
  BuildCellIndex();
  if (!MapPass<channels>(run, width, height, rows, block)) {
    FreeHuge();
    return Failed;
  }
  *image = block;
  return OwnPalette;
}

}  // namespace

USHORT StartPixelRun(PixelRun* run) {
  run->segment = 0;
  run->rowsRead = 0;
  if (run->segments == 0) return 0;
  run->left = run->lengths[0];
  return SeekPicture(run->stream, run->offsets[0]);
}

USHORT ReadPixelRow(PixelRun* run, BYTE* row) {
  if (run->rowsRead > 0 && !ReadRunBytes(run, nullptr, run->rowGap)) return 0;
  if (!ReadRunBytes(run, row, run->rowBytes)) return 0;
  ++run->rowsRead;
  return 1;
}

ReadOutcome ReduceTrueColour(PixelRun* run, USHORT width, USHORT height, ChannelOrder channels,
                             StoredOrder rows, BYTE** image) {
  run->rowBytes = 3u * width;
  if (channels == BlueGreenRed) return Reduce<BlueGreenRed>(run, width, height, rows, image);
  return Reduce<RedGreenBlue>(run, width, height, rows, image);
}
