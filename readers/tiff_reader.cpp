// The TIFF reader: uncompressed 8-bit grey or RGB pictures in Intel order,
// and the raw 320 x 200 grey picture of files beginning "MM".
#include <cstdlib>
#include <cstring>

#include "display/huge.h"
#include "grey_picture.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "tiff_directory.h"
#include "true_colour.h"

namespace {

constexpr USHORT RawWidth = 320;
constexpr USHORT RawHeight = 200;
constexpr ULONG RawOffset = 6408;
// More strips than three per row (one per plane) is no picture.
constexpr ULONG MaxStrips = 3 * PictureSideLimit;

// 320 x 200 bytes from offset 6408, rows from the top down; rows that the
// file does not hold stay 0.
ReadOutcome ReadRawGrey(FILE* stream, BYTE** image) {
  if (!AllocGreyPicture(RawWidth, RawHeight, image)) return Failed;
  if (!SeekPicture(stream, RawOffset)) return RawGrey;
  for (USHORT row = 0; row < RawHeight; ++row) {
    BYTE* stored = *image + BmpPixels8 + ULONG{RawHeight - 1u - row} * RawWidth;
    if (fread(stored, 1, RawWidth, stream) < RawWidth) break;
  }
  return RawGrey;
}

// Rows of a grey picture copied from the top down.
ReadOutcome ReadGrey(PixelRun* run, USHORT width, USHORT height, BYTE** image) {
  if (!AllocGreyPicture(width, height, image)) return Failed;
  const ULONG stride = BmpStride8(width);
  run->rowBytes = width;
  if (!StartPixelRun(run)) {
    FreeHuge();
    return Failed;
  }
  for (USHORT j = 0; j < height; ++j) {
    if (!ReadPixelRow(run, *image + BmpPixels8 + ULONG{height - 1u - j} * stride)) {
      FreeHuge();
      return Failed;
    }
  }
  return GreyRamp;
}

// Where the picture's bytes lie: the strips in the order of the
// StripOffsets array, joined into one run.
struct StripTable {
  ULONG count;
  ULONG* offsets;
  ULONG* lengths;
  ULONG singleOffset;
  ULONG singleLength;
};

// A single strip is the picture's bytes from its offset; several take their
// lengths from StripByteCounts. Every strip lies in the file and together
// they hold all the picture's bytes. 1 / 0.
USHORT ReadStrips(FILE* stream, uint64_t pictureBytes, StripTable* strips) {
  const TiffTagSlot& offsets = TiffRead.stripOffsets;
  const uint64_t fileSize = static_cast<uint64_t>(TiffRead.fileSize);
  if (offsets.count <= 1) {
    if (offsets.value + pictureBytes > fileSize) return 0;
    strips->count = 1;
    strips->singleOffset = offsets.value;
    strips->singleLength = static_cast<ULONG>(pictureBytes);
    strips->offsets = &strips->singleOffset;
    strips->lengths = &strips->singleLength;
    return 1;
  }
  const TiffTagSlot& lengths = TiffRead.stripByteCounts;
  if (offsets.count > MaxStrips || !lengths.present || lengths.count != offsets.count) return 0;
  strips->count = offsets.count;
  strips->offsets = static_cast<ULONG*>(std::malloc(sizeof(ULONG) * 2 * offsets.count));
  if (strips->offsets == nullptr) return 0;
  strips->lengths = strips->offsets + offsets.count;
  if (!ReadTiffElements(stream, offsets, 0, offsets.count, strips->offsets) ||
      !ReadTiffElements(stream, lengths, 0, lengths.count, strips->lengths)) {
    return 0;
  }
  uint64_t held = 0;
  for (ULONG s = 0; s < strips->count; ++s) {
    if (uint64_t{strips->offsets[s]} + strips->lengths[s] > fileSize) return 0;
    held += strips->lengths[s];
  }
  return held >= pictureBytes ? 1 : 0;
}

void FreeStrips(StripTable* strips) {
  if (strips->count > 1) std::free(strips->offsets);
}

ReadOutcome ReadTiffPicture(FILE* stream, BYTE** image) {
  if (!ReadTiffDirectory(stream)) return Failed;
  if (!TiffRead.width.present || !TiffRead.length.present || !TiffRead.stripOffsets.present) {
    return Failed;
  }
  const ULONG width = TiffRead.width.value;
  const ULONG height = TiffRead.length.value;
  if (!PictureSidesValid(width, height)) return Failed;
  const ULONG samples = TiffRead.samplesPerPixel.value;
  if ((samples != 1 && samples != 3) || TiffRead.bitsPerSample.value != 8 ||
      TiffRead.compression.value != 1) {
    return Failed;
  }
  StripTable strips{};
  if (!ReadStrips(stream, uint64_t{samples} * width * height, &strips)) {
    FreeStrips(&strips);
    return Failed;
  }
  PixelRun run{};
  run.stream = stream;
  run.offsets = strips.offsets;
  run.lengths = strips.lengths;
  run.segments = strips.count;
  const USHORT w = static_cast<USHORT>(width);
  const USHORT h = static_cast<USHORT>(height);
  const ReadOutcome outcome = samples == 3
                                  ? ReduceTrueColour(&run, w, h, RedGreenBlue, TopRowFirst, image)
                                  : ReadGrey(&run, w, h, image);
  FreeStrips(&strips);
  return outcome;
}

}  // namespace

ReadOutcome ReadTiffStream(FILE* stream, int64_t fileSize, BYTE** image) {
  size_t got = 0;
  if (!ReadTiffHead(stream, fileSize, &got)) return Failed;
  const bool raw = got >= 2 && TiffRead.buffer[0] == 'M' && TiffRead.buffer[1] == 'M';
  return raw ? ReadRawGrey(stream, image) : ReadTiffPicture(stream, image);
}

ReadOutcome ReadTiff(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadTiffStream, image); }
