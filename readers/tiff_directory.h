// The image file directory of a TIFF file as the TIFF reader keeps it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"

// A tag slot: whether the directory held the tag, the entry's type, count
// and 32-bit value field, and the value taken from it (for an array, its
// first element).
struct TiffTagSlot {
  USHORT present;
  USHORT type;
  ULONG count;
  ULONG field;
  ULONG value;
};

// The reader's library-wide state: the file's first 394 bytes at their file
// offsets, its size, and one slot per tag used. Cleared at every read.
struct TiffReadRecord {
  BYTE buffer[394];
  int64_t fileSize;
  TiffTagSlot width;            // 256 ImageWidth
  TiffTagSlot length;           // 257 ImageLength
  TiffTagSlot bitsPerSample;    // 258
  TiffTagSlot compression;      // 259
  TiffTagSlot stripOffsets;     // 273
  TiffTagSlot samplesPerPixel;  // 277
  TiffTagSlot stripByteCounts;  // 279
  // Read only to hand the forms the reader misreads to libtiff.
  TiffTagSlot photometric;      // 262 PhotometricInterpretation
  TiffTagSlot planar;           // 284 PlanarConfiguration
  TiffTagSlot extraSamples;     // 338
};
extern TiffReadRecord TiffRead;

// Clears TiffRead and reads the file's first 394 bytes into its buffer (a
// shorter file leaves the rest zero); *got: the bytes read. 1, or 0 when the
// stream cannot be moved to its start.
USHORT ReadTiffHead(FILE* stream, int64_t fileSize, size_t* got);
// Fills the tag slots of TiffRead from the directory that bytes 4 to 7 name:
// one at offset 8 (or at an offset that cannot hold a directory) is read from
// the buffer as 32 entries from offset 10, any other from the stream by
// TIFF's own rules. Missing BitsPerSample, Compression and SamplesPerPixel
// take the value 1. 1, or 0 when a value it points to lies past the end of
// the file.
USHORT ReadTiffDirectory(FILE* stream);
// Reads elements first to first + count - 1 of a tag's values (BYTE, SHORT
// or LONG; inside the entry when they fit in 4 bytes, else at the offset in
// its value field) into values. 1, or 0 when they are not all in the file.
USHORT ReadTiffElements(FILE* stream, const TiffTagSlot& slot, ULONG first, ULONG count,
                        ULONG* values);
