// 8-bit BMP files made into a bitmap straight from the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"

// An 8-bit file, on an open stream of fileSize bytes (left open), with its
// whole palette before its rows: the header and palette are read and mapped
// onto the standard palette, then the rows are read a band at a time and
// dithered into the new bitmap's own pels, so that the picture is held once,
// in the bitmap. 1 when the file was one of these (*bitmap: the bitmap, or 0
// when it could not be read or made); 0 leaves the file to ReadBmp.
USHORT ReadBmpIntoBitmap(HPS space, FILE* stream, int64_t fileSize, HBITMAP* bitmap);
