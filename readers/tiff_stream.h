// libtiff reading a TIFF file from the stream a reader was given.
#pragma once

#include <cstdint>
#include <cstdio>

#include <tiffio.h>

// The stream libtiff reads and its size; it must outlive the TIFF handle.
struct TiffStream {
  FILE* stream;
  int64_t size;
};

// Opens the file on source's stream from its start, for reading only; the
// library's messages are dropped and none of its single allocations may
// exceed what a picture may cost. TIFFClose leaves the stream open. nullptr
// when the file is no TIFF libtiff opens.
TIFF* OpenTiffStream(TiffStream* source);
