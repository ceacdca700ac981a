// TIFF rows through libtiff's scanline interface.
#include "tiff_scanlines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "colour_picture.h"
#include "display/huge.h"
#include "grey_picture.h"
#include "picture_cost.h"

namespace {

struct ScanlineForm {
  uint16_t photometric;
  uint16_t bits;
  uint16_t samples;
};

// A file that does not say how its samples are meant is taken as the
// library's colour interface takes it: one sample grey, three RGB.
ScanlineForm FormOf(TIFF* tiff) {
  ScanlineForm form{};
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &form.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &form.samples);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &form.photometric))
    form.photometric = form.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  return form;
}

bool OneSample(const ScanlineForm& form) {
  return form.samples == 1 && (form.bits == 1 || form.bits == 2 || form.bits == 4 || form.bits == 8);
}

// The pels of each byte of 1-, 2- or 4-bit samples, through the map: byte
// b gives ByteToPels[b][0] onwards, the highest bits first.
BYTE ByteToPels[256][8];

void PrepareUnpacking(uint16_t bits, const BYTE* map) {
  const unsigned perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < perByte; ++k) ByteToPels[b][k] = map[(b >> (8 - bits * (k + 1))) & mask];
}

// A row of 1-, 2-, 4- or 8-bit samples, each through map (prepared by
// PrepareUnpacking for fewer than 8 bits).
void UnpackRow(const BYTE* in, uint32_t width, uint16_t bits, const BYTE* map, BYTE* out) {
  if (bits == 8) {
    for (uint32_t i = 0; i < width; ++i) out[i] = map[in[i]];
    return;
  }
  const uint32_t perByte = 8 / bits;
  const uint32_t whole = width / perByte;
  for (uint32_t k = 0; k < whole; ++k, out += perByte) std::memcpy(out, ByteToPels[in[k]], perByte);
  if (width > whole * perByte) std::memcpy(out, ByteToPels[in[whole]], width - whole * perByte);
}

// The palette of a palette picture: its colour map in 16-bit entries, or
// in 8-bit ones where no entry exceeds 255 (as some writers store it).
USHORT WriteColourMap(TIFF* tiff, uint16_t bits, BYTE* image) {
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return 0;
  const int entries = 1 << bits;
  bool eightBit = true;
  for (int i = 0; i < entries; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
  const int shift = eightBit ? 0 : 8;
  for (int i = 0; i < entries; ++i) {
    BYTE* entry = image + BmpPalette + 3 * i;
    entry[0] = static_cast<BYTE>(blue[i] >> shift);
    entry[1] = static_cast<BYTE>(green[i] >> shift);
    entry[2] = static_cast<BYTE>(red[i] >> shift);
  }
  return 1;
}

// Grey levels: sample v of bits bits is v x 255 / (2^bits - 1), reversed for
// min-is-white; palette indices stay as they are.
void SampleMap(const ScanlineForm& form, BYTE* map) {
  const unsigned range = (1u << form.bits) - 1;
  for (unsigned v = 0; v <= range; ++v) {
    if (form.photometric == PHOTOMETRIC_PALETTE) map[v] = static_cast<BYTE>(v);
    else if (form.photometric == PHOTOMETRIC_MINISWHITE) map[v] = static_cast<BYTE>((range - v) * 255 / range);
    else map[v] = static_cast<BYTE>(v * 255 / range);
  }
}

// Where the rows come from: a whole strip decoded at a time where strips
// are small (libtiff decodes whole strips with its fastest decoders,
// libdeflate's among them), one row at a time where they are not.
constexpr uint64_t LargestStripRead = uint64_t{4} << 20;

struct RowReader {
  TIFF* tiff;
  BYTE* buffer;  // a strip, or a row
  uint64_t lineBytes;
  uint32_t rowsPerStrip;  // 0: a row at a time
  uint32_t height;
  int64_t strip;  // the strip in buffer, or -1
};

// Row y of the picture as the file holds its samples; nullptr when it
// cannot be decoded.
const BYTE* ReadRow(RowReader* reader, uint32_t y) {
  if (reader->rowsPerStrip == 0) return TIFFReadScanline(reader->tiff, reader->buffer, y, 0) == 1 ? reader->buffer : nullptr;
  const uint32_t strip = y / reader->rowsPerStrip;
  if (strip != reader->strip) {
    const uint32_t rows = std::min(reader->rowsPerStrip, reader->height - strip * reader->rowsPerStrip);
    const tmsize_t want = static_cast<tmsize_t>(rows * reader->lineBytes);
    if (TIFFReadEncodedStrip(reader->tiff, strip, reader->buffer, want) != want) return nullptr;
    reader->strip = strip;
  }
  return reader->buffer + (y % reader->rowsPerStrip) * reader->lineBytes;
}

ReadOutcome ReadOneSample(TIFF* tiff, const ScanlineForm& form, uint32_t width, uint32_t height,
                          RowReader* reader, BYTE** image) {
  const bool palette = form.photometric == PHOTOMETRIC_PALETTE;
  BYTE* block = nullptr;
  const USHORT w = static_cast<USHORT>(width);
  const USHORT h = static_cast<USHORT>(height);
  if (!(palette ? AllocEightBitPicture(w, h, &block) : AllocGreyPicture(w, h, &block))) return Failed;
  BYTE map[256];
  SampleMap(form, map);
  if (form.bits < 8) PrepareUnpacking(form.bits, map);
  const ULONG stride = BmpStride8(width);
  bool read = !palette || WriteColourMap(tiff, form.bits, block);
  for (uint32_t y = 0; read && y < height; ++y) {
    const BYTE* row = ReadRow(reader, y);
    read = row != nullptr;
    if (read) UnpackRow(row, width, form.bits, map, block + BmpPixels8 + ULONG{height - 1 - y} * stride);
  }
  if (!read) {
    FreeHuge();
    return Failed;
  }
  *image = block;
  return palette ? OwnPalette : GreyRamp;
}

ReadOutcome ReadColourRows(uint32_t width, uint32_t height, uint64_t workingBytes, RowReader* reader,
                           BYTE** image) {
  USHORT passes = 0;
  if (!StartColourPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), DecodedRows, workingBytes,
                          &passes))
    return Failed;
  for (USHORT pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y) {
      const BYTE* row = ReadRow(reader, y);
      if (row == nullptr) {
        DropColourPicture();
        return Failed;
      }
      TakeColourRow(row);
    }
  }
  return FinishColourPicture(image);
}

// The compressions whose decoders give a strip's rows one at a time (JPEG
// needs the colour interface's conversion; JBIG and the rare others
// decode whole strips only and are read by bands).
bool DecodesByRow(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_ZSTD:
    case COMPRESSION_LZMA:
    case COMPRESSION_WEBP:
    case COMPRESSION_LERC: return true;
    default: return false;
  }
}

}  // namespace

bool ReadsByScanline(TIFF* tiff) {
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t extra = 0;
  uint16_t* extraTypes = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
  if (TIFFIsTiled(tiff) || !DecodesByRow(compression) || extra != 0) return false;
  const ScanlineForm form = FormOf(tiff);
  switch (form.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_PALETTE:
      return OneSample(form);
    case PHOTOMETRIC_RGB:
      return form.samples == 3 && form.bits == 8 && planar == PLANARCONFIG_CONTIG;
    default:
      return false;
  }
}

ReadOutcome ReadScanlines(TIFF* tiff, uint32_t width, uint32_t height, uint64_t workingBytes, BYTE** image) {
  const ScanlineForm form = FormOf(tiff);
  const tmsize_t lineBytes = TIFFScanlineSize(tiff);
  const uint64_t samples = form.photometric == PHOTOMETRIC_RGB ? 3 : 1;
  if (lineBytes <= 0 || uint64_t(lineBytes) < (samples * width * form.bits + 7) / 8) return Failed;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
  const uint64_t stripBytes = uint64_t{rowsPerStrip} * uint64_t(lineBytes);
  RowReader reader{tiff, nullptr, uint64_t(lineBytes), stripBytes <= LargestStripRead ? rowsPerStrip : 0, height, -1};
  const uint64_t bufferBytes = reader.rowsPerStrip != 0 ? stripBytes : uint64_t(lineBytes);
  const uint64_t working = workingBytes + bufferBytes;
  if (!AffordPicture(width, height, working)) return Failed;
  reader.buffer = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bufferBytes)));
  if (reader.buffer == nullptr) return Failed;
  const ReadOutcome outcome = form.photometric == PHOTOMETRIC_RGB
                                  ? ReadColourRows(width, height, working, &reader, image)
                                  : ReadOneSample(tiff, form, width, height, &reader, image);
  std::free(reader.buffer);
  return outcome;
}
