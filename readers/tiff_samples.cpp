// TIFF pictures read sample by sample through libtiff's strip and tile
// interface, for the forms its colour interface refuses.
#include "tiff_samples.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colour_picture.h"
#include "display/huge.h"
#include "grey_picture.h"
#include "picture_cost.h"

namespace {

// Decodes a TIFF's strips or tiles into one buffer of interleaved 8-bit samples, top row first,
// and builds an 8-bit picture from it. ReadTiffSamples has ChooseLayout fill in the SampleLayout
// that the later steps only read, checks the cost, and owns the buffer throughout. The grey and
// colour paths each start their output before DecodeSamples fills the buffer through TakePiece,
// and drop it again when decoding fails.
struct SampleLayout {
  uint32_t width;
  uint32_t height;
  uint16_t bits;      // 8 or 16
  uint16_t samples;   // in the file, extra samples among them
  uint16_t colours;   // the samples used: 1 grey, 3 RGB, 4 CMYK
  bool separate;      // one plane a sample
  uint16_t photometric;
};

// Adding 32767, half the divisor, rounds to the nearest level: 128 gives 65407 / 65535 = 0, 129
// gives 65662 / 65535 = 1, and 65535 gives 255. The largest sum, 16744192, fits in 32 bits.
inline BYTE Sample8(const BYTE* p, uint16_t bits) {
  if (bits == 8) return p[0];
  uint16_t v = 0;
  std::memcpy(&v, p, 2);  // libtiff gives samples in the machine's order
  return static_cast<BYTE>((uint32_t{v} * 255 + 32767) / 65535);
}

// A piece of plane samples (all samples when not separate) decoded by
// libtiff: columns x0.. and rows y0.. of pieceWidth pels a row, into held
// (colours bytes a pel, rows from the top).
void TakePiece(const SampleLayout& l, const BYTE* piece, uint32_t pieceWidth, uint32_t pieceRows, uint32_t x0,
               uint32_t y0, uint16_t plane, BYTE* held) {
  // Stepping by all the samples in the file, not just the colours used, skips the extra ones.
  const uint16_t perPel = l.separate ? 1 : l.samples;
  const uint32_t bytes = l.bits / 8;
  // Pieces at the lower and right edges may reach past the picture, so they are cut: with width
  // 100 and tiles of 64, the tile at x0 = 64 gives 36 columns. The inner min keeps the unsigned
  // subtraction from wrapping.
  const uint32_t rows = std::min(pieceRows, l.height - std::min(y0, l.height));
  const uint32_t columns = std::min(pieceWidth, l.width - std::min(x0, l.width));
  for (uint32_t r = 0; r < rows; ++r) {
    // Input rows lie a full pieceWidth apart even when fewer columns are kept.
    const BYTE* in = piece + size_t{r} * pieceWidth * perPel * bytes;
    BYTE* out = held + (size_t{y0 + r} * l.width + x0) * l.colours;
    for (uint32_t c = 0; c < columns; ++c, in += perPel * bytes, out += l.colours) {
      if (l.separate) {
        if (plane < l.colours) out[plane] = Sample8(in, l.bits);
      } else {
        for (uint16_t s = 0; s < l.colours; ++s) out[s] = Sample8(in + s * bytes, l.bits);
      }
    }
  }
}

USHORT DecodeSamples(TIFF* tiff, const SampleLayout& l, BYTE* held) {
  // Separate planes beyond the colours used are never decoded.
  const uint16_t planes = l.separate ? l.colours : 1;
  if (TIFFIsTiled(tiff)) {
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
    const tmsize_t size = TIFFTileSize(tiff);
    // A zero tile side would keep the loops below from advancing.
    if (tileWidth == 0 || tileLength == 0 || size <= 0) return 0;
    std::vector<BYTE> piece(static_cast<size_t>(size));
    for (uint16_t plane = 0; plane < planes; ++plane) {
      for (uint32_t y = 0; y < l.height; y += tileLength) {
        for (uint32_t x = 0; x < l.width; x += tileWidth) {
          if (TIFFReadTile(tiff, piece.data(), x, y, 0, plane) < 0) return 0;
          TakePiece(l, piece.data(), tileWidth, tileLength, x, y, plane, held);
        }
      }
    }
    return 1;
  }
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // A file without this tag gets a huge default meaning one strip for the whole picture; the clamp
  // brings that down to the height, and also keeps the sum in stripsPerPlane from overflowing.
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, l.height);
  const tmsize_t size = TIFFStripSize(tiff);
  if (size <= 0) return 0;
  std::vector<BYTE> piece(static_cast<size_t>(size));
  // Rounded up: 100 rows in strips of 32 make 4 strips, the last with 4 rows, which TakePiece cuts
  // to fit.
  const uint32_t stripsPerPlane = (l.height + rowsPerStrip - 1) / rowsPerStrip;
  for (uint16_t plane = 0; plane < planes; ++plane) {
    for (uint32_t s = 0; s < stripsPerPlane; ++s) {
      const tstrip_t strip = TIFFComputeStrip(tiff, s * rowsPerStrip, plane);
      // The last strip may decode to fewer bytes than size, so only a negative result counts as
      // failure.
      if (TIFFReadEncodedStrip(tiff, strip, piece.data(), size) < 0) return 0;
      TakePiece(l, piece.data(), l.width, rowsPerStrip, 0, s * rowsPerStrip, plane, held);
    }
  }
  return 1;
}

// Held CMYK pels turned into red, green and blue in place (closing up to
// three bytes a pel), as libtiff's colour interface turns 8-bit inks.
void InksToColours(BYTE* pels, size_t count) {
  // Going forwards is safe for unread pels, as the write position 3 * i never passes the read
  // position 4 * i. The two overlap within the first pels, so all four inks are taken before
  // anything is written.
  for (size_t i = 0; i < count; ++i) {
    const BYTE* in = pels + 4 * i;
    const unsigned k = 255u - in[3];
    BYTE* out = pels + 3 * i;
    const BYTE c = in[0], m = in[1], y = in[2];
    // With black 55, k is 200: cyan 0 leaves red at 200, cyan 100 gives 200 * 155 / 255 = 121, and
    // cyan 255 gives 0.
    out[0] = static_cast<BYTE>(k * (255u - c) / 255u);
    out[1] = static_cast<BYTE>(k * (255u - m) / 255u);
    out[2] = static_cast<BYTE>(k * (255u - y) / 255u);
  }
}

bool ChooseLayout(TIFF* tiff, uint32_t width, uint32_t height, SampleLayout* l) {
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t inks = INKSET_CMYK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l->bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l->samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
  // This tag has no default, so a file without it is refused.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l->photometric)) return false;
  l->width = width;
  l->height = height;
  l->separate = planar == PLANARCONFIG_SEPARATE;
  switch (l->photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: l->colours = 1; break;
    case PHOTOMETRIC_RGB: l->colours = 3; break;
    // Zero colours marks a form that the final test refuses, here ink sets other than CMYK.
    case PHOTOMETRIC_SEPARATED: l->colours = inks == INKSET_CMYK ? 4 : 0; break;
    default: l->colours = 0; break;
  }
  return format == SAMPLEFORMAT_UINT && (l->bits == 8 || l->bits == 16) && l->colours > 0 &&
         l->samples >= l->colours && (planar == PLANARCONFIG_CONTIG || l->separate);
}

// A grey picture: its block made first, the held samples then copied in.
ReadOutcome ReadGreySamples(TIFF* tiff, const SampleLayout& l, BYTE* held, BYTE** image) {
  BYTE* block = nullptr;
  if (!AllocGreyPicture(static_cast<USHORT>(l.width), static_cast<USHORT>(l.height), &block)) return Failed;
  if (!DecodeSamples(tiff, l, held)) {
    FreeHuge();
    return Failed;
  }
  const ULONG stride = BmpStride8(l.width);
  const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
  for (uint32_t y = 0; y < l.height; ++y) {
    const BYTE* in = held + size_t{y} * l.width;
    // The block holds its bottom row first, so with 3 rows, row 0 goes to stored row 2.
    BYTE* out = block + BmpPixels8 + size_t{l.height - 1 - y} * stride;
    for (uint32_t x = 0; x < l.width; ++x) out[x] = invert ? static_cast<BYTE>(255 - in[x]) : in[x];
  }
  *image = block;
  return GreyRamp;
}

// A colour picture: the colour picture started first, the held pels then
// handed over.
ReadOutcome ReadColourSamples(TIFF* tiff, const SampleLayout& l, BYTE* held, uint64_t working, BYTE** image) {
  USHORT passes = 0;
  if (!StartColourPicture(static_cast<USHORT>(l.width), static_cast<USHORT>(l.height), HeldRows, working, &passes))
    return Failed;
  if (!DecodeSamples(tiff, l, held)) {
    DropColourPicture();
    return Failed;
  }
  // Done once, before the passes: from here each pel takes three bytes, which the row offsets
  // below count on.
  if (l.colours == 4) InksToColours(held, uint64_t{l.width} * l.height);
  // Every pass needs all the rows again; they come from held, so the file is decoded only once.
  for (USHORT pass = 0; pass < passes; ++pass)
    for (uint32_t y = 0; y < l.height; ++y) TakeColourRow(held + 3 * size_t{y} * l.width);
  return FinishColourPicture(image);
}

}  // namespace

ReadOutcome ReadTiffSamples(TIFF* tiff, uint32_t width, uint32_t height, BYTE** image) {
  SampleLayout l{};
  if (!ChooseLayout(tiff, width, height, &l)) return Failed;
  const uint64_t pels = uint64_t{width} * height;
  const uint64_t pieceBytes = static_cast<uint64_t>(TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff));
  // Held samples are already 8-bit, so 16-bit CMYK also counts four bytes a pel. One of the two
  // pieces is the vector in DecodeSamples.
  const uint64_t working = l.colours * pels + 2 * pieceBytes;
  if (!AffordPicture(width, height, working)) return Failed;
  BYTE* held = static_cast<BYTE*>(std::malloc(l.colours * pels));
  if (held == nullptr) return Failed;
  const ReadOutcome outcome =
      l.colours == 1 ? ReadGreySamples(tiff, l, held, image) : ReadColourSamples(tiff, l, held, working, image);
  // Neither path frees held, so this one call serves success and failure alike.
  std::free(held);
  return outcome;
}
