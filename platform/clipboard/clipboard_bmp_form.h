// A clipboard bitmap written as a BMP file a piece at a time: the headers
// with the colour table, then the rows straight from the bitmap's pels where
// they already lie as the file holds them, else packed through one buffer.
// No whole-file image is made. Internal to the layer.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

namespace clip {

struct BmpForm {
  USHORT width = 0;
  USHORT height = 0;
  USHORT bitCount = 0;       // 1, 4, 8 or 24
  std::vector<RGB> colours;  // 1 << bitCount entries; none for 24 bits
  size_t rowBytes = 0;       // one row padded to 4 bytes

  size_t RowsBytes() const { return rowBytes * height; }
};

// The form of a bitmap of the layer; false for a handle that names none.
bool DescribeBitmap(HBITMAP hbm, BmpForm* form);

// File header ("BM", the whole file's size, stamp in the reserved bytes),
// the 12-byte core header and 3-byte colour entries: the OS/2 1.x form.
// Empty when the file would reach 4 GiB.
std::vector<BYTE> CoreFileHead(const BmpForm& form, ULONG stamp);
// File header, the 40-byte header and 4-byte colour entries: the Windows
// form other programs expect.
std::vector<BYTE> WindowsFileHead(const BmpForm& form);

// Hands the rows, bottom row first, to sink in pieces of whole rows; false
// when the bitmap cannot be read or sink refuses.
using ByteSink = std::function<bool(const BYTE* bytes, size_t size)>;
bool SendRows(HAB hab, HBITMAP hbm, const BmpForm& form, const ByteSink& sink);

}  // namespace clip
