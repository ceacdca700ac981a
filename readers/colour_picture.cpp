// True-colour pictures reduced to colours of their own with error diffusion.
#include "colour_picture.h"

#include <cstdlib>
#include <cstring>

#include "display/huge.h"
#include "error_diffusion.h"
#include "exact_colours.h"
#include "median_cut.h"
#include "picture_cost.h"

namespace {

struct ColourPictureState {
  BYTE* block;  // the 8-bit picture, nullptr when none is being made
  BYTE* held;   // the rows while they are held, top row first
  ULONG width;
  ULONG height;
  USHORT passes;
  ULONG rowsTaken;  // over all passes
  bool exact;
  ChosenColours colours;
};

ColourPictureState Picture;

BYTE* BlockRow(ULONG top) {
  return Picture.block + BmpPixels8 + uint64_t{Picture.height - 1 - top} * BmpStride8(Picture.width);
}

// While the picture has no more than 256 colours its pels are counted per
// colour, a run at a time; from the first pel past them, per histogram cell.
void CountRow(const BYTE* row) {
  const ULONG gathered = GatherExactColours(row, Picture.width);
  row += 3 * gathered;
  for (ULONG i = gathered; i < Picture.width; ++i, row += 3) ++ColourHistogram[HistogramCell(row[0], row[1], row[2])];
}

// Once every pel is counted: the picture's own colours where it has no more
// than 256, else colours chosen for it; the palette written.
void ChoosePalette() {
  BYTE* palette = Picture.block + BmpPalette;
  Picture.exact = ExactColoursHeld() == 1;
  if (Picture.exact) {
    WriteExactPalette(palette);
    return;
  }
  ChooseColours(256, &Picture.colours);
  for (USHORT i = 0; i < Picture.colours.count; ++i, palette += 3) {
    palette[0] = Picture.colours.blue[i];
    palette[1] = Picture.colours.green[i];
    palette[2] = Picture.colours.red[i];
  }
  StartErrorDiffusion(&Picture.colours, Picture.width);
}

void MapRow(const BYTE* row, ULONG top) {
  if (Picture.exact) ExactIndices(row, Picture.width, BlockRow(top));
  else DiffuseRow(row, BlockRow(top));
}

}  // namespace

USHORT StartColourPicture(USHORT width, USHORT height, ColourRowsFrom from, uint64_t workingBytes,
                          USHORT* passes) {
  DropColourPicture();
  const uint64_t rowBytes = 3 * uint64_t{width} * height;
  const bool hold = from == DecodedRows && rowBytes <= HeldColourLimit;
  if (width == 0 || height == 0 || !AffordPicture(width, height, workingBytes + (hold ? rowBytes : 0)))
    return 0;
  ULONG size = 0;
  const uint64_t wanted = BmpPixels8 + uint64_t{BmpStride8(width)} * height;
  if (!AllocHuge(&Picture.block, static_cast<ULONG>(wanted), &size)) {
    Picture.block = nullptr;
    return 0;
  }
  if (hold) {
    Picture.held = static_cast<BYTE*>(std::malloc(rowBytes));
    if (Picture.held == nullptr) {
      DropColourPicture();
      return 0;
    }
  }
  // The block comes zero-filled: an all-black palette past the colours
  // chosen and zero row padding.
  WriteBmpCoreHeader(Picture.block, width, height, 8, nullptr, 0);
  Picture.width = width;
  Picture.height = height;
  Picture.passes = hold ? 1 : 2;
  Picture.rowsTaken = 0;
  std::memset(ColourHistogram, 0, sizeof ColourHistogram);
  StartExactColours();
  *passes = Picture.passes;
  return 1;
}

void TakeColourRow(const BYTE* row) {
  if (Picture.block == nullptr || Picture.rowsTaken >= Picture.passes * Picture.height) return;
  const ULONG top = Picture.rowsTaken % Picture.height;
  const bool counting = Picture.rowsTaken < Picture.height;
  ++Picture.rowsTaken;
  if (counting) {
    CountRow(row);
    if (Picture.held != nullptr) std::memcpy(Picture.held + 3 * uint64_t{Picture.width} * top, row, 3 * Picture.width);
    if (Picture.rowsTaken == Picture.height) ChoosePalette();
    return;
  }
  MapRow(row, top);
}

ReadOutcome FinishColourPicture(BYTE** image) {
  if (Picture.block == nullptr || Picture.rowsTaken != Picture.passes * Picture.height) {
    DropColourPicture();
    return Failed;
  }
  if (Picture.held != nullptr) {
    for (ULONG top = 0; top < Picture.height; ++top) MapRow(Picture.held + 3 * uint64_t{Picture.width} * top, top);
    std::free(Picture.held);
    Picture.held = nullptr;
  }
  *image = Picture.block;
  Picture.block = nullptr;
  return OwnPalette;
}

void DropColourPicture() {
  std::free(Picture.held);
  Picture.held = nullptr;
  if (Picture.block != nullptr) FreeHuge();
  Picture.block = nullptr;
}
