// BMP files as every part of the system reads and writes them: the field
// offsets of the file header and of both header forms (the OS/2 1.x core
// form, 12-byte header and 3-byte colour entries, and the Windows form, 40
// or more header bytes and 4-byte colour entries), the little-endian field
// access, the checks a file must pass before any of it is used, and the
// writer of the core form. Rows are stored bottom row first, each padded to
// a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Field offsets from the start of the file.
enum BmpFileOffset : ULONG {
  BmpFileType = 0,     // "BM"
  BmpFileSize = 2,     // 32-bit
  BmpStamp = 6,        // the 4 reserved bytes
  BmpBitsOffset = 10,  // 32-bit
  BmpHeaderSize = 14,  // 32-bit, 12 for the core form
  // The core form.
  BmpWidth = 18,     // 16-bit
  BmpHeight = 20,    // 16-bit
  BmpPlanes = 22,    // 16-bit
  BmpBitCount = 24,  // 16-bit
  BmpPalette = 26,   // 2^bits x (blue, green, red)
  BmpPixels8 = 794,  // the rows of an 8-bit file written by the core writer
  // The Windows form.
  BmpInfoWidth = 18,        // 32-bit signed
  BmpInfoHeight = 22,       // 32-bit signed; negative for rows from the top
  BmpInfoPlanes = 26,       // 16-bit
  BmpInfoBitCount = 28,     // 16-bit
  BmpInfoCompression = 30,  // 32-bit, 0 for none
  BmpInfoImageSize = 34,    // 32-bit
  BmpInfoXPelsPerMeter = 38,  // 32-bit
  BmpInfoYPelsPerMeter = 42,  // 32-bit
  BmpInfoColoursUsed = 46,  // 32-bit, 0 for 2^bits
};

inline constexpr ULONG BmpFileHeaderBytes = 14;
inline constexpr ULONG BmpCoreHeaderBytes = 12;
// The bytes the checks look at: the file header and a 40-byte header.
inline constexpr ULONG BmpCheckedBytes = 54;

inline USHORT GetU16(const BYTE* p) { return static_cast<USHORT>(p[0] | (p[1] << 8)); }
inline ULONG GetU32(const BYTE* p) {
  return static_cast<ULONG>(p[0]) | (static_cast<ULONG>(p[1]) << 8) |
         (static_cast<ULONG>(p[2]) << 16) | (static_cast<ULONG>(p[3]) << 24);
}
inline void PutU16(BYTE* p, USHORT v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(BYTE* p, ULONG v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Bytes of one stored row of width pels at bitCount bits, padded to 4.
constexpr uint64_t BmpRowBytes(uint64_t width, USHORT bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}
// Bytes of the pels of one row without its padding: all a file's last row
// needs to hold.
constexpr uint64_t BmpPelBytes(uint64_t width, USHORT bitCount) {
  return (width * bitCount + 7) / 8;
}
// Row length of an 8-bit picture: one byte per pel, padded to 4 bytes.
inline ULONG BmpStride8(ULONG width) { return ((width + 3) / 4) * 4; }
// Entries of a full colour table: 2^bits up to 8 bits, else none.
constexpr ULONG BmpTableEntries(USHORT bitCount) { return bitCount <= 8 ? 1u << bitCount : 0; }

// 1 for the depths the layer's bitmaps hold: 1, 4, 8 and 24 bits per pel.
constexpr USHORT IsBitmapDepth(USHORT bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// 1 for the header sizes read in the Windows form (40, 52, 56, 64, 108,
// 124); every other size is read in the core form.
USHORT IsWindowsHeader(ULONG headerSize);

// 1 for the bit counts a BMP file may give: 1, 4, 8, 16, 24 and 32.
constexpr USHORT IsBmpBitCount(USHORT bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// The fields of a header in either form, as stored: the core form's width
// and height unsigned 16-bit, no compression and no count of colours used.
struct BmpHeaderFields {
  int64_t width;
  int64_t height;  // a Windows form's negative height: rows from the top
  USHORT planes;
  USHORT bitCount;
  ULONG compression;
  ULONG coloursUsed;
  ULONG paletteStart;  // where the colour table begins
  ULONG paletteEntry;  // 3 bytes, or 4 after a Windows-form header
};

// Reads the header fields from head, the first headBytes bytes of a file
// (at least BmpPalette). 1, or 0 when a Windows-form header is cut short.
USHORT ReadBmpHeaderFields(const BYTE* head, size_t headBytes, BmpHeaderFields* fields);

// Where a file's parts lie, as the checks found them.
struct BmpLayout {
  USHORT width;
  USHORT height;
  USHORT planes;
  USHORT bitCount;
  ULONG bitsOffset;
  ULONG paletteStart;    // where the colour table begins
  ULONG paletteEntry;    // 3 bytes, or 4 after a Windows-form header
  ULONG paletteEntries;  // BmpTableEntries(bitCount)
  ULONG paletteHeld;     // entries of the full table that lie before the rows
  ULONG coloursUsed;     // the Windows form's count of colours used, else 0
  uint64_t rowBytes;     // one stored row, padded to 4 bytes
};

// The checks of a BMP file: head holds its first headBytes bytes
// (BmpCheckedBytes, or all of a shorter file) and fileSize is its length.
// They pass a file below 4 GiB that holds the fields of its header form (a
// Windows form has no compression), a width and height from 1 to 65535 (a
// Windows form's negative height is refused), 1, 4, 8, 16, 24 or 32 bits per
// pel, its rows beginning inside the file and every row in it: a palette
// format's rows after the headers and whole, a true-colour format's up to
// its last pel (the last row may lack its padding). The "BM" mark, the
// file-size field, the planes and the count of colours used are not
// examined. 1 with *layout filled, or 0.
USHORT CheckBmpHeader(const BYTE* head, size_t headBytes, uint64_t fileSize, BmpLayout* layout);

// A BMP file image held whole in memory and checked.
struct BmpPicture {
  BmpLayout layout;
  RGB colours[256];  // the colours used, held before the rows; the rest black
  size_t bitsSize;   // rowBytes * height; the image may lack the last padding
  ULONG stamp;       // the 4 reserved bytes of the file header
};

// CheckBmpHeader on an image of size bytes, and its colour table read. 1 / 0.
USHORT ParseBmpImage(const BYTE* image, size_t size, BmpPicture* picture);

// The offset of the rows of a core-form file: both headers and a full colour
// table.
constexpr ULONG BmpCoreBitsOffset(USHORT bitCount) {
  return BmpFileHeaderBytes + BmpCoreHeaderBytes + 3 * BmpTableEntries(bitCount);
}

// Writes the file header (stamp in its reserved bytes) and the core header
// of a file of width x height pels at bitCount bits to head, and, where
// colours is not nullptr, the full colour table after them; the rows follow
// at BmpCoreBitsOffset (written whole, or sent on a band at a time). The
// file's size, or 0 (nothing written) when a size is 0 or the file would
// reach 4 GiB.
ULONG WriteBmpCoreHeader(BYTE* head, USHORT width, USHORT height, USHORT bitCount,
                         const RGB* colours, ULONG stamp);

static_assert(BmpCoreBitsOffset(8) == BmpPixels8);
