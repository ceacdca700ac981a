// Reading and writing BMP file images; every offset is checked against the
// size of the image before it is used.
#include "services/bmp_file.h"

#include <cstdint>
#include <cstring>

namespace bmpfile {
namespace {

// Fields are put together byte by byte, so they may sit at odd addresses and the byte order of the
// host does not matter.
uint32_t U16(const BYTE* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const BYTE* p) {
  // The top byte is widened before the shift: a value of 128 or more shifted by 24 would not fit a
  // signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool SupportedDepth(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

constexpr uint32_t kWindowsHeaderSize = 40;
constexpr uint32_t kLongestHeader = 124;  // the version-5 Windows header
constexpr uint32_t kBiRgb = 0;

}  // namespace

void Put16(BYTE* p, uint32_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Rounds the bits of a row up to whole 32-bit units. A row of 5 pels at 4 bits has 20 bits: (20 +
// 31) / 32 = 1 unit, 4 bytes. The width is widened first so that the product is computed in
// size_t.
size_t RowBytes(ULONG width, USHORT bitCount) {
  return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

bool Parse(const BYTE* image, size_t size, Picture* out) {
  // These 26 bytes cover the signature, both offsets and the whole core header, so the reads below
  // need no further check in the core branch.
  if (!image || size < kFileHeaderSize + kCoreHeaderSize) return false;
  if (image[0] != 'B' || image[1] != 'M') return false;
  const uint32_t offBits = U32(image + 10);
  const uint32_t headerSize = U32(image + 14);
  const BYTE* h = image + kFileHeaderSize;

  uint64_t width, height;
  uint32_t planes, bits, used = 0, entryBytes;
  if (headerSize == kCoreHeaderSize) {
    width = U16(h + 4);
    height = U16(h + 6);
    planes = U16(h + 8);
    bits = U16(h + 10);
    entryBytes = 3;
  } else if (headerSize >= kWindowsHeaderSize && headerSize <= kLongestHeader) {
    // Windows fields are read up to h + 35, beyond the 26 bytes checked so far.
    if (size < kFileHeaderSize + headerSize) return false;
    const int32_t w = static_cast<int32_t>(U32(h + 4));
    const int32_t ht = static_cast<int32_t>(U32(h + 8));
    if (w <= 0 || ht <= 0) return false;  // top-down rows are not supported
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(ht);
    planes = U16(h + 12);
    bits = U16(h + 14);
    if (U32(h + 16) != kBiRgb) return false;
    used = U32(h + 32);
    entryBytes = 4;
  } else {
    return false;
  }
  // Both forms are held to 16 bits because Picture stores the sizes as USHORT.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
  if (planes != 1 || !SupportedDepth(bits)) return false;

  // A 24-bit Windows image may carry a palette hint of clrUsed entries; it is
  // skipped, not used.
  const uint32_t fullTable = bits <= 8 ? 1u << bits : 0;
  // A count of zero means the full table. A 4-bit image with clrUsed 5 has 5 entries read, and the
  // other 11 stay black.
  const uint32_t entries = used ? used : fullTable;
  if (bits <= 8 && entries > fullTable) return false;
  const uint64_t tableStart = kFileHeaderSize + headerSize;
  // Computed in 64 bits because clrUsed of a 24-bit image has no limit of its own: 0x40000000
  // entries of 4 bytes would wrap to 0 in 32 bits and pass the next check.
  const uint64_t tableEnd = tableStart + static_cast<uint64_t>(entries) * entryBytes;
  // A gap between the table and the rows is accepted, an overlap is not.
  if (tableEnd > size || offBits < tableEnd) return false;
  const uint64_t rowBytes = RowBytes(static_cast<ULONG>(width), static_cast<USHORT>(bits));
  const uint64_t bitsSize = rowBytes * height;
  // offBits is compared first, so the subtraction cannot go below zero.
  if (offBits > size || bitsSize > size - offBits) return false;

  // *out is written only from here on; a refused image leaves it as it was.
  out->width = static_cast<USHORT>(width);
  out->height = static_cast<USHORT>(height);
  out->bitCount = static_cast<USHORT>(bits);
  out->colourCount = static_cast<USHORT>(fullTable);
  std::memset(out->colours, 0, sizeof out->colours);
  for (uint32_t i = 0; i < entries && i < fullTable; ++i) {
    // The fourth byte of a Windows entry is stepped over and not read.
    const BYTE* e = image + tableStart + static_cast<size_t>(i) * entryBytes;
    out->colours[i] = RGB{e[0], e[1], e[2]};
  }
  out->bitsOffset = offBits;
  out->bitsSize = static_cast<size_t>(bitsSize);
  out->stamp = U32(image + 6);
  return true;
}

bool EncodeCore(USHORT width, USHORT height, USHORT bitCount, const RGB* colours, ULONG stamp,
                std::vector<BYTE>* image, size_t* bitsOffset) {
  if (width == 0 || height == 0 || !SupportedDepth(bitCount)) return false;
  const uint32_t entries = bitCount <= 8 ? 1u << bitCount : 0;
  const uint64_t offBits = kFileHeaderSize + kCoreHeaderSize + 3ull * entries;
  // For 10 x 2 pels at 4 bits, offBits is 26 + 3 * 16 = 74, and two rows of 8 bytes make the total
  // 90.
  const uint64_t total = offBits + static_cast<uint64_t>(RowBytes(width, bitCount)) * height;
  if (total > UINT32_MAX) return false;

  // Replaces whatever the vector held. The rows stay zero; the caller fills them in at
  // *bitsOffset. colours must hold 1 << bitCount entries, and is not read for 24 bits.
  image->assign(static_cast<size_t>(total), 0);
  BYTE* p = image->data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<uint32_t>(total));
  Put32(p + 6, stamp);
  Put32(p + 10, static_cast<uint32_t>(offBits));
  Put32(p + 14, kCoreHeaderSize);
  Put16(p + 18, width);
  Put16(p + 20, height);
  Put16(p + 22, 1);
  Put16(p + 24, bitCount);
  for (uint32_t i = 0; i < entries; ++i) {
    BYTE* e = p + kFileHeaderSize + kCoreHeaderSize + 3 * i;
    e[0] = colours[i].bBlue;
    e[1] = colours[i].bGreen;
    e[2] = colours[i].bRed;
  }
  *bitsOffset = static_cast<size_t>(offBits);
  return true;
}

}  // namespace bmpfile
