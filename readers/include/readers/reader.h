// The picture readers, the colour reduction of true-colour pictures and the
// loader that turns a picture file into a bitmap.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/bmp_image.h"

// ---- BMP files ------------------------------------------------------------

// 1-, 4-, 8-, 16- and 32-bit files are taken whole (a file whose palette
// lies short of its bits is laid out afresh with a full palette); 24-bit files
// go to ReadBmp24. OwnPalette or Failed.
ReadOutcome ReadBmp(PSZ name, BYTE** image);
// A 24-bit file reduced to an 8-bit picture with a palette of its own.
ReadOutcome ReadBmp24(PSZ name, BYTE** image);
// 1 for the header sizes read in the Windows form (40, 52, 56, 64, 108, 124).
USHORT IsWindowsHeader(ULONG headerSize);
// Shortens a Windows-form header of an image that ReadBmp returned to the
// 12-byte form in place; palettes are converted for 1, 4 and 8 bits only and
// only as far as they lie before the pixel bits.
void ConvertWindowsHeader(BYTE* image);

// ---- TIFF files -----------------------------------------------------------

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
};
extern TiffReadRecord TiffRead;

// Uncompressed 8-bit grey or RGB TIFF in Intel order; a file beginning "MM"
// is the raw 320 x 200 grey picture. OwnPalette, GreyRamp, RawGrey or Failed.
ReadOutcome ReadTiff(PSZ name, BYTE** image);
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

// ---- JPEG files -----------------------------------------------------------

ReadOutcome ReadJpeg(PSZ name, BYTE** image);

// ---- Colour reduction -----------------------------------------------------

// The 11-bit colour cell of a pixel: red / 16, green / 16, blue / 32.
constexpr USHORT ColourKey(BYTE red, BYTE green, BYTE blue) {
  return static_cast<USHORT>(((red >> 4) << 7) | ((green >> 4) << 3) | (blue >> 5));
}

// Pixel counts per cell while counting, palette indices afterwards.
extern LONG ColourCounts[2048];

void ClearColourCounts();
inline void CountColour(BYTE red, BYTE green, BYTE blue) { ++ColourCounts[ColourKey(red, green, blue)]; }
// Writes the palette of the cells that occur (folding rare cells into coarse
// ones while more than 255 occur) into an 8-bit image with an all-zero
// palette, and turns every counted entry into its palette index.
void BuildReducedPalette(BYTE* image);
inline BYTE ReducedIndex(BYTE red, BYTE green, BYTE blue) {
  return static_cast<BYTE>(ColourCounts[ColourKey(red, green, blue)]);
}

// ---- Picture loading ------------------------------------------------------

enum PictureKind : SHORT {
  Unrecognised = -1,
  Bmp = 0,
  Jpeg = 1,
  Tiff = 2,
};

// The kind the next LoadPictureBitmap reads with; starts as Bmp.
void SetPictureKind(PictureKind kind);
// From the letter after a dot four characters from the end, else the file.
PictureKind ChoosePictureKind(PSZ name);
// From the first two bytes: "MM" or "II" Tiff, "BM" Bmp, else Unrecognised;
// a file that cannot be opened gives Bmp.
PictureKind SniffPictureKind(PSZ name);
// Reads the file with the current kind's reader and makes a bitmap of it,
// recorded in BitmapRegistry. 0 when there is no picture.
HBITMAP LoadPictureBitmap(HAB anchorBlock, PSZ name);
