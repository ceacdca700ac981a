// The first 54 bytes of a BMP file and what the readers take from them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/bmp_image.h"

// Shortens a Windows-form header of an image that ReadBmp returned to the
// 12-byte form in place; palettes are converted for 1, 4 and 8 bits only and
// only as far as they lie before the pixel bits.
void ConvertWindowsHeader(BYTE* image);

// Bytes 0 to 53 of the file read last.
extern BYTE BmpHeaderBuffer[BmpCheckedBytes];

// Reads the first 54 bytes of an open stream into BmpHeaderBuffer and checks
// them against the file (CheckBmpHeader), with width and height up to
// 32767. 1 with *layout filled, or 0.
USHORT ReadBmpHeader(FILE* stream, int64_t fileSize, BmpLayout* layout);

// The pixels of a 24-bit file whose header ReadBmpHeader has read from
// stream and checked, reduced to an 8-bit picture. The caller closes the
// stream.
ReadOutcome ReduceBmp24(FILE* stream, int64_t fileSize, const BmpLayout& layout, BYTE** image);
