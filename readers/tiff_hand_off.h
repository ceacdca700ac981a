// TIFF files that the uncompressed reader would misread, handed to libtiff
// before it reads them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"

enum TiffReaderChoice : USHORT {
  // The uncompressed reader, then libtiff for a file it fails.
  UncompressedReaderFirst = 0,
  // libtiff, then the uncompressed reader for a file libtiff fails (one
  // whose colour map is missing, say): a file in Intel order whose
  // directory gives a palette, white as zero or any photometric
  // interpretation but grey for one sample and RGB for three, separate
  // planes, or extra samples.
  LibraryFirst = 1,
  // libtiff alone: a big-endian TIFF file ("MM\0*" and a first directory
  // inside the file that reads as one). Any other file beginning "MM" is the
  // raw grey picture of the uncompressed reader.
  LibraryOnly = 2,
};

TiffReaderChoice ChooseTiffReader(FILE* stream, int64_t fileSize);
