// The 24-bit BMP reader: two passes over the file, reduced to 8 bits.
#include "bmp_header.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "true_colour.h"

ReadOutcome ReduceBmp24(FILE* stream, int64_t fileSize, const BmpLayout& layout, BYTE** image) {
  // Every row is in the file (checked with the header), so the run is the
  // rest of the file from the bits on.
  const ULONG offset = layout.bitsOffset;
  const ULONG length = static_cast<ULONG>(fileSize - layout.bitsOffset);
  PixelRun run{};
  run.stream = stream;
  run.offsets = &offset;
  run.lengths = &length;
  run.segments = 1;
  run.rowGap = static_cast<ULONG>(layout.rowBytes - 3u * layout.width);
  return ReduceTrueColour(&run, layout.width, layout.height, BlueGreenRed, BottomRowFirst, image);
}

ReadOutcome ReadBmp24Stream(FILE* stream, int64_t fileSize, BYTE** image) {
  BmpLayout layout;
  if (!SeekPicture(stream, 0) || !ReadBmpHeader(stream, fileSize, &layout) || layout.bitCount != 24)
    return Failed;
  return ReduceBmp24(stream, fileSize, layout, image);
}

ReadOutcome ReadBmp24(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadBmp24Stream, image); }
