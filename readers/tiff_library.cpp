// TIFF through libtiff: the first directory, its common forms read a row at
// a time (tiff_scanlines.h), the others decoded by the library's colour
// interface band by band; grey pictures into the grey picture the
// uncompressed reader makes, colour ones through the colour picture.
#include "tiff_library.h"

#include <algorithm>
#include <cstdlib>

#include <tiffio.h>

#include "colour_picture.h"
#include "display/huge.h"
#include "grey_picture.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "tiff_hand_off.h"
#include "tiff_jbig.h"
#include "tiff_samples.h"
#include "tiff_scanlines.h"
#include "tiff_stream.h"

namespace {

// The most bytes of decoded data one compressed byte can give: PackBits 128
// bytes from a 2-byte run, LZW a string of up to 4096 bytes from a 9-bit
// code, Deflate 258 bytes from a 2-bit code, JPEG an 8 x 8 block of three
// samples per pel from one bit, ZSTD a 128 KB block from a 4-byte run block,
// LZMA a 273-byte match in about a quarter of a bit once its probabilities
// have settled (its encoders reach 6900), the fax codings a row (rowBytes)
// from one bit. The others (JBIG, WebP, LERC and the rest) have no such
// bound: they are taken as Deflate's, so that a file declaring more than
// that is refused.
uint64_t LargestExpansion(uint16_t compression, uint64_t rowBytes) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096 * 8 / 9 + 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 8 * 64 * 3;
    case COMPRESSION_ZSTD: return 32768;
    case COMPRESSION_LZMA: return 8400;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 8 * rowBytes;
    default: return 1032;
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
// compression's largest expansion; 0 too when a byte count exceeds the file.
USHORT DataCanHoldPicture(TIFF* tiff, uint32_t height, uint64_t fileSize) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const uint64_t expansion = LargestExpansion(compression, TIFFScanlineSize64(tiff));
  uint64_t held = 0;
  // A tiled file's byte counts are those of its tiles.
  const uint32_t striles = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (uint32_t s = 0; s < striles && held < fileSize; ++s) {
    // A strip or tile said to be larger than the whole file is damage.
    const uint64_t bytes = TIFFGetStrileByteCount(tiff, s);
    if (bytes > fileSize) return 0;
    held += bytes;
  }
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
  BYTE* row = nullptr;       // a colour row, red, green, blue
};

void EndLibraryRead(LibraryRead* read) {
  if (read->decoding) TIFFRGBAImageEnd(&read->decoder);
  if (read->tiff != nullptr) TIFFClose(read->tiff);
  std::free(read->tile);
  std::free(read->band);
  std::free(read->row);
}

// Decodes every band; grey pictures go straight into the 8-bit picture
// (image), colour rows to the colour picture. 1 / 0.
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
        continue;
      }
      BYTE* out = read->row;
      for (uint32_t i = 0; i < width; ++i, out += 3) {
        out[0] = static_cast<BYTE>(TIFFGetR(in[i]));
        out[1] = static_cast<BYTE>(TIFFGetG(in[i]));
        out[2] = static_cast<BYTE>(TIFFGetB(in[i]));
      }
      TakeColourRow(read->row);
    }
  }
  return 1;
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

// Every other form through the library's colour interface, a band of whole
// strips or rows of tiles at a time.
ReadOutcome ReadBands(LibraryRead* read, uint32_t width, uint32_t height, uint64_t libraryBytes, BYTE** image) {
  TIFF* tiff = read->tiff;
  char message[1024];
  // The colour interface refuses some forms only when it sets up (16-bit
  // CMYK); the strip and tile interface reads those.
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&read->decoder, tiff, 1, message))
    return ReadTiffSamples(tiff, width, height, image);
  read->decoding = true;
  read->decoder.req_orientation = RasterAsStored(read->decoder.orientation);
  const uint16_t photometric = read->decoder.photometric;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const uint32_t bandRows = BandRows(tiff, height);
  const uint64_t bandBytes = 4 * uint64_t{width} * bandRows;
  const uint64_t working = bandBytes + libraryBytes + (grey ? 0 : 3 * uint64_t{width});
  if (!AffordPicture(width, height, working)) return Failed;
  if (grey) {
    BYTE* block = nullptr;
    if (!AllocGreyPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &block)) return Failed;
    read->band = static_cast<uint32_t*>(std::malloc(bandBytes));
    if (read->band == nullptr || !GiveTileBuffer(read) || !DecodeBands(read, bandRows, block)) {
      FreeHuge();
      return Failed;
    }
    *image = block;
    return GreyRamp;
  }
  USHORT passes = 0;
  if (!StartColourPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), DecodedRows, working, &passes))
    return Failed;
  read->band = static_cast<uint32_t*>(std::malloc(bandBytes));
  read->row = static_cast<BYTE*>(std::malloc(3 * size_t{width}));
  bool decoded = read->band != nullptr && read->row != nullptr && GiveTileBuffer(read);
  for (USHORT pass = 0; decoded && pass < passes; ++pass) decoded = DecodeBands(read, bandRows, nullptr) == 1;
  if (!decoded) {
    DropColourPicture();
    return Failed;
  }
  return FinishColourPicture(image);
}

ReadOutcome ReadOpened(LibraryRead* read, uint64_t fileSize, BYTE** image) {
  TIFF* tiff = read->tiff;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
      !PictureSidesValid(width, height))
    return Failed;
  if (!DataCanHoldPicture(tiff, height, fileSize) || !JbigStripsMatchPicture(tiff, width, height)) return Failed;
  // The library holds a strip or tile of compressed data and one decoded;
  // read a row at a time, a strip of compressed data only.
  const uint64_t stripBytes = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  if (ReadsByScanline(tiff)) return ReadScanlines(tiff, width, height, std::min(stripBytes, fileSize), image);
  return ReadBands(read, width, height, 2 * stripBytes, image);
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
