// BMP files in the forms that the plain BMP reader makes no bitmap of: RLE8
// and RLE4 compression, colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS),
// 16- and 32-bit pels, and rows stored from the top (negative height) at
// every depth.
#pragma once

#include <cstdint>
#include <cstdio>

#include "readers/bmp_image.h"

enum BmpCompression : ULONG {
  BmpUncompressed = 0,
  BmpRle8 = 1,
  BmpRle4 = 2,
  BmpBitFields = 3,
  BmpAlphaBitFields = 6,
};

// What the header of such a file says, checked against the file.
struct BmpForm {
  USHORT width;
  USHORT height;
  USHORT topDown;  // rows stored from the top of the picture
  USHORT bitCount;
  ULONG compression;
  ULONG bitsOffset;
  uint64_t fileSize;
  // Red, green, blue and alpha masks of a 16-, 24- or 32-bit pel (alpha 0:
  // the picture is opaque).
  ULONG masks[4];
  // 1-, 4- and 8-bit forms: the full colour table, entries the file does
  // not hold black.
  RGB palette[256];
};

// Reads and checks the header of an open stream of fileSize bytes. 1 with
// *form filled when the file is in one of the forms above, every row (or,
// compressed, the first byte of the data) in the file; 0 for any other
// file. Uncompressed files stored from the bottom at 1, 4, 8 and 24 bits
// are none of these forms.
USHORT ReadBmpForm(FILE* stream, int64_t fileSize, BmpForm* form);

// The pictures of each form. The palette forms keep their colour table and
// depth, rows bottom row first (OwnPalette); the deeper forms go through the
// true-colour reduction. The caller closes the stream. Failed with nothing
// allocated.
ReadOutcome ReadBmpPaletteRows(FILE* stream, const BmpForm& form, BYTE** image);
ReadOutcome ReadBmpRle(FILE* stream, const BmpForm& form, BYTE** image);
ReadOutcome ReadBmpMasked(FILE* stream, const BmpForm& form, BYTE** image);

// Allocates a picture in the core form at the form's depth with its colour
// table, every pel index 0. 1 / 0.
USHORT AllocBmpPalettePicture(const BmpForm& form, BYTE** image);

// The whole read of a file in one of the forms. Failed for any other.
ReadOutcome ReadBmpFormPicture(FILE* stream, int64_t fileSize, BYTE** image);
