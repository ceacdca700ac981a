// TIFF through libtiff: the first directory decoded by the library's colour
// interface, band by band, into the same pictures the uncompressed reader
// makes of grey and red-green-blue files.
#include "tiff_library.h"

#include <algorithm>
#include <cstdlib>

#include <tiffio.h>

#include "display/huge.h"
#include "grey_picture.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "tiff_hand_off.h"
#include "tiff_samples.h"
#include "tiff_stream.h"
#include "true_colour.h"

namespace {

// The most bytes of decoded data one compressed byte can give, for the
// compressions where that is bounded: PackBits 128 bytes from a 2-byte run,
// LZW a string of up to 4096 bytes from a 9-bit code, Deflate 258 bytes from
// a 2-bit code, JPEG an 8 x 8 block of three samples per pel from one bit. 0:
// no bound.
uint64_t LargestExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096 * 8 / 9 + 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 8 * 64 * 3;
    default: return 0;
  }
}

// The decoded bytes of the picture's strips or tiles.
uint64_t DecodedBytes(TIFF* tiff, uint32_t height) {
  if (TIFFIsTiled(tiff)) return TIFFTileSize64(tiff) * TIFFNumberOfTiles(tiff);
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t samples = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  return TIFFScanlineSize64(tiff) * height * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
}

// 1 when the compressed data the file holds could give the decoded picture:
// the strips' or tiles' byte counts, and no more than the file itself, times the
// compression's largest expansion.
USHORT DataCanHoldPicture(TIFF* tiff, uint32_t height, uint64_t fileSize) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const uint64_t expansion = LargestExpansion(compression);
  if (expansion == 0) return 1;
  uint64_t held = 0;
  // A tiled file's byte counts are those of its tiles.
  const uint32_t striles = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (uint32_t s = 0; s < striles && held < fileSize; ++s) held += TIFFGetStrileByteCount(tiff, s);
  return DecodedBytes(tiff, height) <= std::min(held, fileSize) * expansion ? 1 : 0;
}

// Rows decoded at a time: whole strips or rows of tiles, so that each is
// decoded once, and at least 64 rows.
uint32_t BandRows(TIFF* tiff, uint32_t height) {
  uint32_t unit = 0;
  if (TIFFIsTiled(tiff)) TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
  else TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
  unit = std::clamp<uint32_t>(unit, 1, height);
  const uint32_t rows = unit * std::max<uint32_t>(1, 64 / unit);
  return std::min(rows, height);
}

// The orientation to ask of the colour interface for the rows as the file
// stores them, bottom row first: the interface flips the stored rows where
// the asked orientation differs from the file's, and it takes the four
// transposed orientations as their untransposed kin. The loader turns the
// picture upright from the file's Orientation tag.
uint16_t RasterAsStored(uint16_t stored) {
  switch (stored) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP: return ORIENTATION_BOTRIGHT;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT: return ORIENTATION_TOPRIGHT;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT: return ORIENTATION_TOPLEFT;
    default: return ORIENTATION_BOTLEFT;
  }
}

struct LibraryRead {
  TIFF* tiff = nullptr;
  TIFFRGBAImage decoder{};
  bool decoding = false;
  uint32_t* band = nullptr;  // packed red, green, blue, alpha; rows bottom-up
  BYTE* tile = nullptr;      // an uncompressed tile as the file holds it
  BYTE* held = nullptr;      // a colour picture's rows, red, green, blue, top first
};

void EndLibraryRead(LibraryRead* read) {
  if (read->decoding) TIFFRGBAImageEnd(&read->decoder);
  if (read->tiff != nullptr) TIFFClose(read->tiff);
  std::free(read->tile);
  std::free(read->band);
  std::free(read->held);
}

// Decodes every band; grey pictures go straight into the 8-bit picture
// (image), colour ones into the held rows. 1 / 0.
USHORT DecodeBands(LibraryRead* read, uint32_t bandRows, BYTE* image) {
  TIFFRGBAImage& decoder = read->decoder;
  const uint32_t width = decoder.width;
  const uint32_t height = decoder.height;
  const ULONG stride = BmpStride8(width);
  for (uint32_t top = 0; top < height; top += bandRows) {
    const uint32_t rows = std::min(bandRows, height - top);
    decoder.row_offset = static_cast<int>(top);
    decoder.col_offset = 0;
    if (!TIFFRGBAImageGet(&decoder, read->band, width, rows)) return 0;
    for (uint32_t k = 0; k < rows; ++k) {
      const uint32_t* in = read->band + size_t{rows - 1 - k} * width;  // picture row top + k
      const uint32_t row = top + k;
      if (image != nullptr) {
        BYTE* out = image + BmpPixels8 + ULONG{height - 1 - row} * stride;
        for (uint32_t i = 0; i < width; ++i) out[i] = static_cast<BYTE>(TIFFGetR(in[i]));
      } else {
        BYTE* out = read->held + 3 * size_t{width} * row;
        for (uint32_t i = 0; i < width; ++i, out += 3) {
          out[0] = static_cast<BYTE>(TIFFGetR(in[i]));
          out[1] = static_cast<BYTE>(TIFFGetG(in[i]));
          out[2] = static_cast<BYTE>(TIFFGetB(in[i]));
        }
      }
    }
  }
  return 1;
}

// The most common form, 8-bit red, green and blue samples one after another
// in strips, rows from the top: the decoded strips are the held rows as they
// are, so they are decoded straight into them.
bool PlainColourStrips(TIFF* tiff, const TIFFRGBAImage& decoder) {
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t extra = 0;
  uint16_t* extraTypes = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
  return !TIFFIsTiled(tiff) && planar == PLANARCONFIG_CONTIG && compression != COMPRESSION_JPEG &&
         compression != COMPRESSION_OJPEG && decoder.photometric == PHOTOMETRIC_RGB &&
         decoder.bitspersample == 8 && decoder.samplesperpixel == 3 && extra == 0;
}

USHORT DecodeStrips(TIFF* tiff, uint64_t bytes, BYTE* held) {
  const uint64_t stripBytes = static_cast<uint64_t>(TIFFStripSize64(tiff));
  const uint32_t strips = TIFFNumberOfStrips(tiff);
  uint64_t at = 0;
  for (uint32_t s = 0; s < strips && at < bytes; ++s) {
    const tmsize_t want = static_cast<tmsize_t>(std::min(stripBytes, bytes - at));
    if (TIFFReadEncodedStrip(tiff, s, held + at, want) != want) return 0;
    at += static_cast<uint64_t>(want);
  }
  return at == bytes ? 1 : 0;
}

// libtiff reads an uncompressed tile of a file it does not map into a
// buffer of its own that it rounds up to a multiple of 1024 bytes, and then
// refuses the tile for not filling that buffer. A buffer of exactly one
// tile, given to it, reads every tile. 1 / 0.
USHORT GiveTileBuffer(LibraryRead* read) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(read->tiff, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFIsTiled(read->tiff) || compression != COMPRESSION_NONE) return 1;
  const tmsize_t size = TIFFTileSize(read->tiff);
  if (size <= 0) return 0;
  read->tile = static_cast<BYTE*>(std::malloc(static_cast<size_t>(size)));
  return read->tile != nullptr && TIFFReadBufferSetup(read->tiff, read->tile, size) ? 1 : 0;
}

ReadOutcome ReadOpened(LibraryRead* read, uint64_t fileSize, BYTE** image) {
  TIFF* tiff = read->tiff;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
      !PictureSidesValid(width, height))
    return Failed;
  if (!DataCanHoldPicture(tiff, height, fileSize)) return Failed;
  char message[1024];
  // The colour interface refuses some forms only when it sets up (16-bit
  // CMYK); the strip and tile interface reads those.
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&read->decoder, tiff, 1, message))
    return ReadTiffSamples(tiff, width, height, image);
  read->decoding = true;
  read->decoder.req_orientation = RasterAsStored(read->decoder.orientation);
  const uint16_t photometric = read->decoder.photometric;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const bool plain = !grey && PlainColourStrips(tiff, read->decoder);
  const uint32_t bandRows = BandRows(tiff, height);
  const uint64_t heldBytes = grey ? 0 : 3 * uint64_t{width} * height;
  const uint64_t bandBytes = plain ? 0 : 4 * uint64_t{width} * bandRows;
  const uint64_t stripBytes = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  if (!AffordPicture(width, height, heldBytes + bandBytes + 2 * stripBytes)) return Failed;
  if (!GiveTileBuffer(read)) return Failed;
  if (!plain) {
    read->band = static_cast<uint32_t*>(std::malloc(bandBytes));
    if (read->band == nullptr) return Failed;
  }
  if (grey) {
    BYTE* block = nullptr;
    if (!AllocGreyPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &block)) return Failed;
    if (!DecodeBands(read, bandRows, block)) {
      FreeHuge();
      return Failed;
    }
    *image = block;
    return GreyRamp;
  }
  read->held = static_cast<BYTE*>(std::malloc(heldBytes));
  if (read->held == nullptr) return Failed;
  const USHORT decoded = plain ? DecodeStrips(tiff, heldBytes, read->held) : DecodeBands(read, bandRows, nullptr);
  if (!decoded) return Failed;
  return ReduceHeldTrueColour(read->held, static_cast<USHORT>(width), static_cast<USHORT>(height), image);
}

}  // namespace

ReadOutcome ReadTiffThroughLibrary(FILE* stream, int64_t fileSize, BYTE** image) {
  TiffStream source{stream, fileSize};
  LibraryRead read;
  read.tiff = OpenTiffStream(&source);
  const ReadOutcome outcome =
      read.tiff != nullptr ? ReadOpened(&read, static_cast<uint64_t>(fileSize), image) : Failed;
  EndLibraryRead(&read);
  return outcome;
}

ReadOutcome ReadTiffFileStream(FILE* stream, int64_t fileSize, BYTE** image) {
  switch (ChooseTiffReader(stream, fileSize)) {
    case LibraryOnly: return ReadTiffThroughLibrary(stream, fileSize, image);
    case LibraryFirst: {
      const ReadOutcome outcome = ReadTiffThroughLibrary(stream, fileSize, image);
      return outcome != Failed ? outcome : ReadTiffStream(stream, fileSize, image);
    }
    default: {
      const ReadOutcome outcome = ReadTiffStream(stream, fileSize, image);
      return outcome != Failed ? outcome : ReadTiffThroughLibrary(stream, fileSize, image);
    }
  }
}

ReadOutcome ReadTiffFile(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadTiffFileStream, image); }
