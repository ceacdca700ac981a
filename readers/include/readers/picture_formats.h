// The table of picture formats the viewer reads: for each, its kind, the
// names it claims, its picture-list patterns, the first bytes that mark its
// files, its reader and its MIME types. The choice of kind, the loader, the
// viewer's picture list, the fuzz targets and the desktop entry all go over
// this one table.
#pragma once

#include "readers/reader.h"

// Bytes a file begins with; '?' stands for any byte.
struct PictureMagic {
  const char* bytes;
  USHORT length;
};

struct PictureFormat {
  PictureKind kind;
  // A name whose fourth character from the end is a dot followed by this
  // letter, in either case, is of this kind whatever its other letters
  // (".BMP", ".bmx"); 0 for none.
  CHAR letter;
  // Extensions claimed whole, lower case, matched without regard to case.
  const char* extensions[4];
  // The patterns of the picture list: every format's first pattern in table
  // order, then every second one.
  const char* patterns[2];
  const PictureMagic magics[2];
  const char* mimeTypes[2];
  // The reader's name entry and its stream entry (readers/reader.h).
  ReadOutcome (*read)(PSZ name, BYTE** image);
  PictureStreamReader readStream;
  // Where the format can, makes the bitmap straight from the open stream of
  // fileSize bytes into the bitmap's own pels: 1 when it took the file
  // (*bitmap: the bitmap, or 0), 0 to leave it to read. nullptr for none.
  USHORT (*readIntoBitmap)(HPS space, FILE* stream, int64_t fileSize, HBITMAP* bitmap);
};

// Room for the longest magic the sniffing reads.
constexpr USHORT PictureMagicRoom = 16;

USHORT PictureFormatCount();
// Row index of the table (0 to PictureFormatCount() - 1).
const PictureFormat& PictureFormatAt(USHORT index);
// The row of a kind; nullptr for Unrecognised or any other kind.
const PictureFormat* PictureFormatOfKind(PictureKind kind);
// The row that claims the MIME type; nullptr for none.
const PictureFormat* PictureFormatOfMimeType(const char* mimeType);
// Every MIME type of the table, each once, in table order, ending with a
// null pointer: the types the desktop entry names and the clipboard takes.
const char* const* PictureMimeTypes();
// Pattern number position of the picture list, nullptr past its end.
const char* PictureListPattern(USHORT position);
