// BMP file images as the layer reads and writes them: the OS/2 1.x form
// (12-byte core header, 3-byte colour entries) and the Windows form (40-byte
// or longer header, 4-byte colour entries, no compression), 1, 4, 8 or 24
// bits per pel, rows bottom-up, each padded to 4 bytes. Internal to the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace bmpfile {

inline constexpr size_t kFileHeaderSize = 14;
inline constexpr size_t kCoreHeaderSize = 12;

struct Picture {
  USHORT width;
  USHORT height;
  USHORT bitCount;
  USHORT colourCount;  // 1 << bitCount up to 8 bits (missing entries black); 0 for 24
  RGB colours[256];
  size_t bitsOffset;  // where the rows start in the file image
  size_t bitsSize;    // RowBytes(width, bitCount) * height, all inside the image
  ULONG stamp;        // the 4 reserved bytes of the file header
};

// Little-endian fields.
void Put16(BYTE* p, uint32_t v);
void Put32(BYTE* p, uint32_t v);

// Bytes of one row, padded to a multiple of 4.
size_t RowBytes(ULONG width, USHORT bitCount);

// Checks every header field against the size of the image; false when the
// image is not a BMP of the supported forms or does not hold all its rows.
bool Parse(const BYTE* image, size_t size, Picture* out);

// An OS/2 1.x file image: file header (stamp in its reserved bytes), core
// header, 1 << bitCount colour entries (none for 24 bits), then the rows.
// Returns false when the sizes cannot be written in the header.
bool EncodeCore(USHORT width, USHORT height, USHORT bitCount, const RGB* colours, ULONG stamp,
                std::vector<BYTE>* image, size_t* bitsOffset);

}  // namespace bmpfile
