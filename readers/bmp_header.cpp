// Reading and checking the header of a BMP file.
#include "bmp_header.h"

#include "picture_stream.h"
#include "readers/reader.h"

// Loads a BMP header into one shared buffer, overwritten by the next call, and checks it.
BYTE BmpHeaderBuffer[BmpCheckedBytes];

namespace {

USHORT ValidPictureSide(USHORT side) { return side <= PictureSideLimit; }

}  // namespace

USHORT ReadBmpHeader(FILE* stream, int64_t fileSize, BmpLayout* layout) {
  // Reads from the stream's current position, so the caller seeks to 0 first.
  if (!ReadPicture(stream, BmpHeaderBuffer, sizeof BmpHeaderBuffer)) return 0;
  // The sides are tested last, once the layout is filled.
  return CheckBmpHeader(BmpHeaderBuffer, sizeof BmpHeaderBuffer, static_cast<uint64_t>(fileSize),
                        layout) &&
         ValidPictureSide(layout->width) && ValidPictureSide(layout->height);
}
