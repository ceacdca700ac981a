// The BMP reader: files of 1 to 8 bits per pixel taken whole, 24-bit files
// handed to the true-colour reader, the other forms to their decoders.
#include <cstring>

#include "bmp_form.h"
#include "bmp_header.h"
#include "display/huge.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// A palette format whose bits start before the end of its full palette (a
// short Windows palette right before the bits, an 8-bit file with its bits
// before 794): the palette conversions would write over the first rows.
// Builds the picture in a fresh block instead, with the palette entries that
// the file holds, the rest black, and the rows right after a full palette.
ReadOutcome ReadWithFullPalette(FILE* stream, const BmpLayout& layout, BYTE** image) {
  const ULONG headEnd = layout.paletteStart + layout.paletteHeld * layout.paletteEntry;
  const ULONG bitsOffset = layout.paletteStart + layout.paletteEntries * layout.paletteEntry;
  const uint64_t rows = layout.rowBytes * layout.height;
  BYTE* block = nullptr;
  ULONG size = 0;
  if (!AllocHuge(&block, static_cast<ULONG>(bitsOffset + rows), &size)) return Failed;
  if (!SeekPicture(stream, 0) || !ReadPicture(stream, block, headEnd) ||
      !SeekPicture(stream, layout.bitsOffset) || !ReadPicture(stream, block + bitsOffset, rows)) {
    FreeHuge();
    return Failed;
  }
  PutU32(block + BmpBitsOffset, bitsOffset);
  *image = block;
  return OwnPalette;
}

// The plain whole-file read: the file image is the picture.
ReadOutcome ReadWhole(FILE* stream, int64_t fileSize, const BmpLayout& layout, BYTE** image) {
  const uint64_t end = layout.paletteEntries > 0
                           ? uint64_t{layout.bitsOffset} + layout.rowBytes * layout.height
                           : sizeof BmpHeaderBuffer;
  if (end > static_cast<uint64_t>(fileSize)) return Failed;
  BYTE* block = nullptr;
  ULONG size = 0;
  if (!AllocHuge(&block, static_cast<ULONG>(fileSize), &size)) return Failed;
  if (!SeekPicture(stream, 0) || !ReadPicture(stream, block, static_cast<size_t>(fileSize))) {
    FreeHuge();
    return Failed;
  }
  *image = block;
  return OwnPalette;
}

}  // namespace

ReadOutcome ReadBmpStream(FILE* stream, int64_t fileSize, BYTE** image) {
  BmpLayout layout;
  if (!SeekPicture(stream, 0) || !ReadBmpHeader(stream, fileSize, &layout) || layout.bitCount == 16 ||
      layout.bitCount == 32) {
    // Compressed, masked, 16- and 32-bit files and rows from the top.
    return ReadBmpFormPicture(stream, fileSize, image);
  }
  if (!AffordPicture(layout.width, layout.height, 0)) return Failed;
  if (layout.bitCount == 24) return ReduceBmp24(stream, fileSize, layout, image);
  const ULONG paletteEnd = layout.paletteStart + layout.paletteEntries * layout.paletteEntry;
  if (layout.paletteEntries > 0 && layout.bitsOffset < paletteEnd) {
    return ReadWithFullPalette(stream, layout, image);
  }
  return ReadWhole(stream, fileSize, layout, image);
}

ReadOutcome ReadBmp(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadBmpStream, image); }
