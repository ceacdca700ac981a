// The checks, the parse and the core-form writer of BMP files; every offset
// is checked against the size of the file before it is used.
#include "platform/bmp_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes a 64-bit value so that a negative Windows height arrives as negative and is refused; the
// upper limit lets the side fit the USHORT fields of the layout.
bool ValidSide(int64_t side) { return side >= 1 && side <= 0xFFFF; }

}  // namespace

// A size not listed here makes ReadBmpHeaderFields read the fields in the core form.
USHORT IsWindowsHeader(ULONG headerSize) {
  switch (headerSize) {
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
      return 1;
    default:
      return 0;
  }
}

// The caller must supply at least BmpPalette bytes, as CheckBmpHeader ensures; a Windows header
// needs BmpCheckedBytes, and fewer return 0.
USHORT ReadBmpHeaderFields(const BYTE* head, size_t headBytes, BmpHeaderFields* fields) {
  const ULONG headerSize = GetU32(head + BmpHeaderSize);
  fields->compression = 0;
  fields->coloursUsed = 0;
  if (IsWindowsHeader(headerSize)) {
    if (headBytes < BmpCheckedBytes) return 0;
    fields->width = static_cast<LONG>(GetU32(head + BmpInfoWidth));
    fields->height = static_cast<LONG>(GetU32(head + BmpInfoHeight));
    fields->planes = GetU16(head + BmpInfoPlanes);
    fields->bitCount = GetU16(head + BmpInfoBitCount);
    fields->compression = GetU32(head + BmpInfoCompression);
    fields->coloursUsed = GetU32(head + BmpInfoColoursUsed);
    fields->paletteStart = BmpFileHeaderBytes + headerSize;
    fields->paletteEntry = 4;
  } else {
    // Core sides are unsigned 16-bit values, and the zeros set above stand for the compression and
    // colour count this form lacks.
    fields->width = GetU16(head + BmpWidth);
    fields->height = GetU16(head + BmpHeight);
    fields->planes = GetU16(head + BmpPlanes);
    fields->bitCount = GetU16(head + BmpBitCount);
    fields->paletteStart = BmpPalette;
    fields->paletteEntry = 3;
  }
  return 1;
}

// Returns 1 only when the rows described lie within fileSize. On 0 the layout may be partly filled
// and must not be used.
USHORT CheckBmpHeader(const BYTE* head, size_t headBytes, uint64_t fileSize, BmpLayout* layout) {
  BmpHeaderFields fields;
  if (fileSize >= (uint64_t{1} << 32) || headBytes < BmpPalette ||
      !ReadBmpHeaderFields(head, headBytes, &fields))
    return 0;
  const int64_t width = fields.width;
  const int64_t height = fields.height;
  layout->planes = fields.planes;
  layout->bitCount = fields.bitCount;
  layout->coloursUsed = fields.coloursUsed;
  layout->paletteStart = fields.paletteStart;
  layout->paletteEntry = fields.paletteEntry;
  if (fields.compression != 0 || !IsBmpBitCount(layout->bitCount) || !ValidSide(width) ||
      !ValidSide(height))
    return 0;
  layout->width = static_cast<USHORT>(width);
  layout->height = static_cast<USHORT>(height);
  layout->bitsOffset = GetU32(head + BmpBitsOffset);
  if (layout->bitsOffset >= fileSize) return 0;
  layout->rowBytes = BmpRowBytes(layout->width, layout->bitCount);
  layout->paletteEntries = BmpTableEntries(layout->bitCount);
  layout->paletteHeld = 0;
  // ValidSide has ruled out height 0, so height - 1 cannot wrap. At 3 x 2 pels of 24 bits a row
  // takes 12 bytes, and the last one starts at bitsOffset + 12.
  const uint64_t lastRow = uint64_t{layout->bitsOffset} + layout->rowBytes * (layout->height - 1u);
  if (layout->paletteEntries == 0) {
    // Without a colour table the last row may lack its padding: 3 pels of 24 bits need 9 bytes
    // there, not 12.
    const uint64_t lastPels = BmpPelBytes(layout->width, layout->bitCount);
    return lastRow + lastPels <= fileSize ? 1 : 0;
  }
  // The first test also keeps the subtraction below from wrapping. A table of 3-byte entries with
  // 30 bytes before the rows holds 10 entries, even if the bit count allows 16.
  if (layout->bitsOffset < layout->paletteStart || lastRow + layout->rowBytes > fileSize) return 0;
  layout->paletteHeld = std::min(layout->paletteEntries,
                                 (layout->bitsOffset - layout->paletteStart) / layout->paletteEntry);
  return 1;
}

USHORT ParseBmpImage(const BYTE* image, size_t size, BmpPicture* picture) {
  if (image == nullptr) return 0;
  BmpLayout& layout = picture->layout;
  if (!CheckBmpHeader(image, std::min<size_t>(size, BmpCheckedBytes), size, &layout)) return 0;
  // A count of 0 means the full table, and a larger count is cut to it: for 8 bits, 300 becomes
  // 256.
  const ULONG used = layout.coloursUsed != 0 ? std::min(layout.coloursUsed, layout.paletteEntries)
                                              : layout.paletteEntries;
  const ULONG held = std::min(used, layout.paletteHeld);
  // Pels may use indexes beyond the entries the file holds; those colours stay black.
  std::memset(picture->colours, 0, sizeof picture->colours);
  for (ULONG i = 0; i < held; ++i) {
    const BYTE* e = image + layout.paletteStart + i * layout.paletteEntry;
    picture->colours[i] = RGB{e[0], e[1], e[2]};
  }
  // Counts whole padded rows, so bitsOffset + bitsSize can pass the end of an image whose last row
  // lacks padding. Callers that read whole rows must check this, as ReadIconImage does.
  picture->bitsSize = static_cast<size_t>(layout.rowBytes * layout.height);
  picture->stamp = GetU32(image + BmpStamp);
  return 1;
}

// Returns the size of the whole file, or 0 with head untouched. The caller provides
// BmpCoreBitsOffset(bitCount) bytes; with null colours the table bytes are left as they were.
ULONG WriteBmpCoreHeader(BYTE* head, USHORT width, USHORT height, USHORT bitCount,
                         const RGB* colours, ULONG stamp) {
  const ULONG bitsOffset = BmpCoreBitsOffset(bitCount);
  const uint64_t size = bitsOffset + BmpRowBytes(width, bitCount) * height;
  if (width == 0 || height == 0 || size > UINT32_MAX) return 0;
  head[0] = 'B';
  head[1] = 'M';
  PutU32(head + BmpFileSize, static_cast<ULONG>(size));
  PutU32(head + BmpStamp, stamp);
  PutU32(head + BmpBitsOffset, bitsOffset);
  PutU32(head + BmpHeaderSize, BmpCoreHeaderBytes);
  PutU16(head + BmpWidth, width);
  PutU16(head + BmpHeight, height);
  PutU16(head + BmpPlanes, 1);
  PutU16(head + BmpBitCount, bitCount);
  if (colours != nullptr) {
    for (ULONG i = 0; i < BmpTableEntries(bitCount); ++i) {
      BYTE* e = head + BmpPalette + 3 * i;
      e[0] = colours[i].bBlue;
      e[1] = colours[i].bGreen;
      e[2] = colours[i].bRed;
    }
  }
  return static_cast<ULONG>(size);
}
