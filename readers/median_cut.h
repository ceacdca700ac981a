// Colours chosen for a true-colour picture: its pels counted in a histogram
// of 5-6-5-bit cells, then the colour space cut into boxes, each box cut in
// two along its longest side, until there are as many boxes as colours
// wanted; each box gives the mean colour of its pels.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Cells: red / 8, green / 4, blue / 8.
constexpr ULONG HistogramCells = 32 * 64 * 32;
inline ULONG HistogramCell(BYTE red, BYTE green, BYTE blue) {
  return ULONG{static_cast<ULONG>(red >> 3) << 11 | static_cast<ULONG>(green >> 2) << 5 |
               static_cast<ULONG>(blue >> 3)};
}

// The pels of the picture being reduced, per cell.
extern uint32_t ColourHistogram[HistogramCells];

struct ChosenColours {
  USHORT count;
  BYTE red[256];
  BYTE green[256];
  BYTE blue[256];
};

// Up to wanted (at most 256) colours for the counted pels.
void ChooseColours(USHORT wanted, ChosenColours* colours);
