#include "tiff_jbig.h"

#include <algorithm>

namespace {

// A bi-level image header: DL, D, P, a fill byte, then XD, YD and L0 as
// 32-bit big-endian numbers, then MX, MY, the order and the options.
constexpr tmsize_t HeaderBytes = 20;

BYTE Reversed(BYTE b) {
  b = static_cast<BYTE>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<BYTE>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<BYTE>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

uint32_t BigEndian32(const BYTE* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

USHORT JbigStripsMatchPicture(TIFF* tiff, uint32_t width, uint32_t height) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (compression != COMPRESSION_JBIG) return 1;
  if (TIFFIsTiled(tiff)) return 0;
  uint32_t rowsPerStrip = height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const uint32_t stripRows = std::clamp<uint32_t>(rowsPerStrip, 1, height);
  // libtiff turns the bits of every byte round before decoding a file of
  // the usual fill order, so the header is read as the decoder will see it.
  uint16_t fillOrder = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
  for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
    BYTE header[HeaderBytes] = {};
    if (TIFFReadRawStrip(tiff, strip, header, HeaderBytes) != HeaderBytes) return 0;
    if (fillOrder == FILLORDER_MSB2LSB)
      for (BYTE& b : header) b = Reversed(b);
    const uint32_t lowestLayer = header[0], layers = header[1], planes = header[2];
    const uint32_t xd = BigEndian32(header + 4), yd = BigEndian32(header + 8), l0 = BigEndian32(header + 12);
    if (lowestLayer != 0 || layers != 0 || planes != 1 || xd != width || yd < 1 || yd > stripRows || l0 < 1)
      return 0;
  }
  return 1;
}
