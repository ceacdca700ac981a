// Colour tables of the display device and the colour matching every drawing
// call shares.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace gfx {

// The 256-entry device table: the standard palette (platform/standard_palette.h).
const RGB* DeviceTable();
// The table a new bitmap of this depth gets: black/white for 1 bit, the 16
// default colours for 4 bits, the device table for 8 bits; nullptr for 24.
const RGB* DefaultTable(USHORT bitCount);
// Number of colour table entries of a depth (0 for 24 bits).
size_t TableSize(USHORT bitCount);

// RGB of a colour of the default colour table; false for an unknown index.
bool LogicalColourRgb(LONG colour, RGB* rgb);

// Index of the entry of table (count entries) nearest to rgb; ties go to the
// lowest index.
BYTE NearestIndex(const RGB* table, size_t count, RGB rgb);
// NearestIndex on a table: on the device table each colour is looked up once
// and kept, since the few colours of lines, fills and text are asked for
// again at every paint.
BYTE NearestTableIndex(const std::vector<RGB>& table, RGB rgb);

// A 32 x 32 x 32 inverse of a table: the nearest entry for each 5-bit cell,
// for drawing true-colour pels onto an indexed surface. The result stays
// valid until the next call with another table.
const BYTE* InverseTable(const RGB* table, size_t count);
inline size_t InverseCell(const BYTE* bgr) {
  return (static_cast<size_t>(bgr[2] >> 3) << 10) | (static_cast<size_t>(bgr[1] >> 3) << 5) |
         (bgr[0] >> 3);
}

}  // namespace gfx
