// Two-pass colour reduction of a true-colour picture read from a file.
#include "true_colour.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "colour_reduction.h"
#include "display/huge.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// One row of up to 32767 pixels of three bytes, or a band of narrower rows.
BYTE TrueColourRows[3 * PictureSideLimit];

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

// Rows of rowBytes that fit in TrueColourRows together (at least one).
ULONG BandRows(const PixelRun* run) { return sizeof TrueColourRows / run->rowBytes; }

// The next count rows of the run, one after another: *band points at them,
// read into TrueColourRows. Rows without
// gaps between them in the file come with one read: one library call
// instead of one per row, and the C library reads the read's whole 64 KB
// pieces straight into the band, not through its buffer. 1 / 0.
USHORT ReadBand(PixelRun* run, ULONG count, const BYTE** band) {
  *band = TrueColourRows;
  if (run->rowGap == 0) {
    if (!ReadRunBytes(run, TrueColourRows, count * run->rowBytes)) return 0;
    run->rowsRead += count;
    return 1;
  }
  for (ULONG r = 0; r < count; ++r) {
    if (!ReadPixelRow(run, TrueColourRows + r * run->rowBytes)) return 0;
  }
  return 1;
}

// The counts of one pass, spread over four tables by pixel position: a run of
// pixels of one cell then increments four entries in turn instead of waiting
// on one. The pass adds them into ColourCounts at its end.
LONG LaneCounts[4][2048];

// The colour cells of one row of pixels, into keys. A plain loop over the
// bytes, which the compiler turns into vector instructions that compute
// many cells at once where the processor has AVX2 or AVX-512: on x86-64 the
// function is built three times, and the program picks the version for its
// processor when it starts. The count and map passes then take one stored
// cell per pixel instead of computing it.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void RowKeys(const BYTE* row, ULONG width, ChannelOrder channels, USHORT* keys) {
  if (channels == BlueGreenRed) {
    for (ULONG i = 0; i < width; ++i, row += 3) keys[i] = ColourKey(row[2], row[1], row[0]);
  } else {
    for (ULONG i = 0; i < width; ++i, row += 3) keys[i] = ColourKey(row[0], row[1], row[2]);
  }
}

// The cells of the row being counted or mapped.
USHORT RowCells[PictureSideLimit];

void CountRow(const USHORT* keys, ULONG width) {
  ULONG i = 0;
  for (; i + 4 <= width; i += 4) {
    ++LaneCounts[0][keys[i]];
    ++LaneCounts[1][keys[i + 1]];
    ++LaneCounts[2][keys[i + 2]];
    ++LaneCounts[3][keys[i + 3]];
  }
  for (; i < width; ++i) ++LaneCounts[0][keys[i]];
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

// Four pixels at a time are put together and stored with one 4-byte store.
void MapRow(const USHORT* keys, ULONG width, BYTE* out) {
  ULONG i = 0;
  for (; i + 4 <= width; i += 4) {
    const uint32_t four = CellIndex[keys[i]] | CellIndex[keys[i + 1]] << 8 |
                          CellIndex[keys[i + 2]] << 16 | uint32_t{CellIndex[keys[i + 3]]} << 24;
    std::memcpy(out + i, &four, sizeof four);
  }
  for (; i < width; ++i) out[i] = CellIndex[keys[i]];
}

template <ChannelOrder channels>
USHORT CountPass(PixelRun* run, USHORT width, USHORT height) {
  ClearColourCounts();
  std::fill(&LaneCounts[0][0], &LaneCounts[0][0] + 4 * 2048, 0);
  if (!StartPixelRun(run)) return 0;
  for (ULONG j = 0; j < height;) {
    const ULONG count = std::min<ULONG>(BandRows(run), height - j);
    const BYTE* band = nullptr;
    if (!ReadBand(run, count, &band)) return 0;
    for (ULONG r = 0; r < count; ++r, ++j) {
      RowKeys(band + r * run->rowBytes, width, channels, RowCells);
      CountRow(RowCells, width);
    }
  }
  AddLaneCounts();
  return 1;
}

template <ChannelOrder channels>
USHORT MapPass(PixelRun* run, USHORT width, USHORT height, StoredOrder rows, BYTE* image) {
  const ULONG stride = BmpStride8(width);
  if (!StartPixelRun(run)) return 0;
  for (ULONG j = 0; j < height;) {
    const ULONG count = std::min<ULONG>(BandRows(run), height - j);
    const BYTE* band = nullptr;
    if (!ReadBand(run, count, &band)) return 0;
    for (ULONG r = 0; r < count; ++r, ++j) {
      const ULONG stored = rows == BottomRowFirst ? j : height - 1u - j;
      RowKeys(band + r * run->rowBytes, width, channels, RowCells);
      MapRow(RowCells, width, image + BmpPixels8 + stored * stride);
    }
  }
  return 1;
}

template <ChannelOrder channels>
ReadOutcome Reduce(PixelRun* run, USHORT width, USHORT height, StoredOrder rows, BYTE** image) {
  if (!AffordPicture(width, height, 0)) return Failed;
  // The block is had before the file's rows are read: a picture it cannot
  // hold fails at once.
  BYTE* block = nullptr;
  ULONG size = 0;
  const uint64_t wanted = BmpPixels8 + uint64_t{BmpStride8(width)} * height;
  if (!AllocHuge(&block, static_cast<ULONG>(wanted), &size)) return Failed;
  // The block comes zero-filled: an all-zero palette and zero row padding.
  WriteBmpCoreHeader(block, width, height, 8, nullptr, 0);
  if (!CountPass<channels>(run, width, height)) {
    FreeHuge();
    return Failed;
  }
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
