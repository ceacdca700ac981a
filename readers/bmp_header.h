// The first 54 bytes of a BMP file and what the readers take from them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/bmp_image.h"

// 1 for the header sizes read in the Windows form (40, 52, 56, 64, 108, 124).
USHORT IsWindowsHeader(ULONG headerSize);
// Shortens a Windows-form header of an image that ReadBmp returned to the
// 12-byte form in place; palettes are converted for 1, 4 and 8 bits only and
// only as far as they lie before the pixel bits.
void ConvertWindowsHeader(BYTE* image);

// Bytes 0 to 53 of the file read last.
extern BYTE BmpHeaderBuffer[54];

struct BmpLayout {
  USHORT width;
  USHORT height;
  USHORT bitCount;
  ULONG bitsOffset;
  ULONG paletteStart;    // where the file's palette begins
  ULONG paletteEntry;    // 3 bytes, or 4 after a Windows-form header
  ULONG paletteEntries;  // 2^bits for 1, 4 and 8 bits, else 0
  uint64_t rowBytes;     // one stored row, padded to 4 bytes
};

// Reads the first 54 bytes of an open stream into BmpHeaderBuffer and checks
// them against the file: a Windows form with compression 0, a bit count of
// 1, 4, 8, 16, 24 or 32, width and height from 1 to 32767, a file below
// 4 GiB, the bits offset inside the file, and for palette formats the bits
// after the header and every row in the file (a 24-bit file may lack the
// padding of its last row). 1 with *layout filled, or 0.
USHORT ReadBmpHeader(FILE* stream, int64_t fileSize, BmpLayout* layout);

// The pixels of a 24-bit file whose header ReadBmpHeader has read from
// stream and checked, reduced to an 8-bit picture. The caller closes the
// stream.
ReadOutcome ReduceBmp24(FILE* stream, int64_t fileSize, const BmpLayout& layout, BYTE** image);
