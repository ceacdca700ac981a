// The orientation that a picture's EXIF block gives, and where each format
// keeps that block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "readers/reader.h"

// The Orientation tag (274) of the first directory of an EXIF block: the
// block as JPEG's APP1 segment holds it ("Exif\0\0" and a TIFF structure) or
// as PNG's eXIf and WebP's EXIF chunks hold it (the TIFF structure alone, or
// with the same prefix). 1 to 8, or 1 for a block without the tag, with
// another value or that cannot be read.
USHORT ExifOrientation(const BYTE* block, size_t size);

// The stored orientation of the picture of the kind on stream (size bytes):
// the EXIF block of a JPEG (APP1), PNG (eXIf) or WebP (EXIF) file, the tag of
// a TIFF file's first directory. 1 for every other kind, for a file without
// one and for one that cannot be read. The stream's position is left
// anywhere.
USHORT StoredOrientation(PictureKind kind, FILE* stream, int64_t size);
