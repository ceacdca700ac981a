// Colour reduction of true-colour pictures: pixels counted in 2048 colour
// cells, a palette built from the cells that occur, rare cells folded into
// coarse ones when there are too many.
#include <cstring>

#include "colour_reduction.h"
#include "readers/reader.h"

LONG ColourCounts[2048];

namespace {

constexpr USHORT CoarseMask = 0x676;
constexpr LONG Folded = -1;

bool IsCoarse(USHORT key) { return (key & CoarseMask) == key; }

USHORT CountOccupied() {
  USHORT occupied = 0;
  for (LONG count : ColourCounts) occupied += count > 0 ? 1 : 0;
  return occupied;
}

// Adds every non-coarse cell of fewer than threshold pixels to its coarse
// cell and marks it folded.
void FoldRareCells(int64_t threshold) {
  for (USHORT k = 0; k < 2048; ++k) {
    if (ColourCounts[k] > 0 && ColourCounts[k] < threshold && !IsCoarse(k)) {
      ColourCounts[k & CoarseMask] += ColourCounts[k];
      ColourCounts[k] = Folded;
    }
  }
}

void WriteCellColour(BYTE* image, USHORT entry, USHORT key) {
  BYTE* triple = image + BmpPalette + 3 * entry;
  triple[0] = static_cast<BYTE>((key % 8) * 32);         // blue
  triple[1] = static_cast<BYTE>(((key / 8) % 16) * 16);  // green
  triple[2] = static_cast<BYTE>((key / 128) * 16);       // red
}

}  // namespace

void ClearColourCounts() { std::memset(ColourCounts, 0, sizeof ColourCounts); }

void BuildReducedPalette(BYTE* image) {
  // Counts are never negative here, so the cells that occur are those above 0.
  if (CountOccupied() >= 256) {
    // Fold cells of fewer than 128 pixels; while more than 256 cells remain,
    // fold again with the threshold doubled. This ends at the latest when
    // only the (at most 128) coarse cells are left.
    int64_t threshold = 128;
    FoldRareCells(threshold);
    while (CountOccupied() > 256) {
      threshold *= 2;
      FoldRareCells(threshold);
    }
  }
  USHORT next = 0;
  for (USHORT k = 0; k < 2048; ++k) {
    if (ColourCounts[k] > 0) {
      WriteCellColour(image, next, k);
      ColourCounts[k] = next++;
    }
  }
  for (USHORT k = 0; k < 2048; ++k) {
    if (ColourCounts[k] == Folded) ColourCounts[k] = ColourCounts[k & CoarseMask];
  }
}
