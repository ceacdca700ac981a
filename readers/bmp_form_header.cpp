// The header of a BMP file in the forms beyond the plain reader, checked
// against the file before any of it is used.
#include <algorithm>
#include <cstring>

#include "bmp_form.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// The file header, the largest Windows header and four masks after a
// 40-byte header.
constexpr ULONG LargestHead = BmpFileHeaderBytes + 124 + 16;
constexpr ULONG OS2InfoHeader = 64;  // its compression 3 is Huffman coding, not masks
constexpr ULONG MaskOffset = BmpFileHeaderBytes + 40;

// The masks of uncompressed pels: 5-5-5 in 16 bits, blue, green, red bytes
// in 24 and 32 bits.
void DefaultMasks(USHORT bitCount, ULONG* masks) {
  if (bitCount == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  masks[3] = 0;
}

// Where the header says how its pels are coded: 1 with the masks set, 0 for
// a combination no file of these forms has.
USHORT ChooseCoding(const BYTE* head, ULONG headBytes, ULONG headerSize, BmpForm* form) {
  const USHORT bits = form->bitCount;
  const bool deep = bits == 16 || bits == 24 || bits == 32;
  switch (form->compression) {
    case BmpUncompressed:
      if (deep) DefaultMasks(bits, form->masks);
      // A version 4 or 5 header gives the alpha mask of 32-bit pels.
      if (bits == 32 && headerSize >= 108) form->masks[3] = GetU32(head + MaskOffset + 12);
      return 1;
    case BmpRle8:
      return bits == 8 && !form->topDown;
    case BmpRle4:
      return bits == 4 && !form->topDown;
    case BmpBitFields:
    case BmpAlphaBitFields: {
      if ((bits != 16 && bits != 32) || headerSize == OS2InfoHeader) return 0;
      // After a 40-byte header the masks follow it; longer headers hold them.
      const bool alpha = form->compression == BmpAlphaBitFields || headerSize >= 56;
      const ULONG count = alpha ? 4 : 3;
      if (MaskOffset + 4 * count > headBytes) return 0;
      for (ULONG i = 0; i < 4; ++i) form->masks[i] = i < count ? GetU32(head + MaskOffset + 4 * i) : 0;
      return 1;
    }
    default:
      return 0;
  }
}

// The colour table of a palette form: 2^bits entries, as many as the file
// uses and holds before its rows, the rest black.
USHORT ReadPalette(FILE* stream, ULONG paletteStart, ULONG entrySize, ULONG coloursUsed,
                   BmpForm* form) {
  std::memset(form->palette, 0, sizeof form->palette);
  ULONG entries = BmpTableEntries(form->bitCount);
  if (coloursUsed != 0) entries = std::min(entries, coloursUsed);
  const ULONG room = form->bitsOffset > paletteStart ? (form->bitsOffset - paletteStart) / entrySize : 0;
  entries = std::min(entries, room);
  BYTE table[256 * 4];
  if (!SeekPicture(stream, paletteStart) || !ReadPicture(stream, table, entries * entrySize)) return 0;
  for (ULONG i = 0; i < entries; ++i) {
    const BYTE* e = table + i * entrySize;
    form->palette[i] = RGB{e[0], e[1], e[2]};
  }
  return 1;
}

// Every row of an uncompressed picture lies in the file (the last may lack
// its padding); compressed data begins in it.
bool RowsInFile(const BmpForm& form) {
  if (form.bitsOffset >= form.fileSize) return false;
  if (form.compression == BmpRle8 || form.compression == BmpRle4) return true;
  const uint64_t rowBytes = BmpRowBytes(form.width, form.bitCount);
  const uint64_t lastPels = BmpPelBytes(form.width, form.bitCount);
  return form.bitsOffset + rowBytes * (form.height - 1u) + lastPels <= form.fileSize;
}

}  // namespace

USHORT ReadBmpForm(FILE* stream, int64_t fileSize, BmpForm* form) {
  BYTE head[LargestHead] = {};
  const ULONG headBytes = static_cast<ULONG>(std::min<int64_t>(fileSize, LargestHead));
  if (fileSize >= (int64_t{1} << 32) || headBytes < BmpPalette || !SeekPicture(stream, 0) ||
      !ReadPicture(stream, head, headBytes))
    return 0;
  std::memset(form, 0, sizeof *form);
  form->fileSize = static_cast<uint64_t>(fileSize);
  form->bitsOffset = GetU32(head + BmpBitsOffset);
  const ULONG headerSize = GetU32(head + BmpHeaderSize);
  BmpHeaderFields fields;
  if (!ReadBmpHeaderFields(head, headBytes, &fields)) return 0;
  form->bitCount = fields.bitCount;
  form->compression = fields.compression;
  const int64_t width = fields.width;
  int64_t height = fields.height;
  ULONG paletteStart = fields.paletteStart;
  form->topDown = height < 0;
  height = height < 0 ? -height : height;
  if (!PictureSidesValid(width, height)) return 0;
  form->width = static_cast<USHORT>(width);
  form->height = static_cast<USHORT>(height);
  const USHORT bits = form->bitCount;
  if (!IsBmpBitCount(bits)) return 0;
  // Uncompressed rows from the bottom at the plain reader's depths are its
  // files, read or refused by it alone.
  if (form->compression == BmpUncompressed && !form->topDown && bits != 16 && bits != 32) return 0;
  if (!ChooseCoding(head, headBytes, headerSize, form) || !RowsInFile(*form)) return 0;
  // The masks of a 40-byte header come before its colour table.
  if (headerSize == 40 && form->compression == BmpBitFields) paletteStart += 12;
  if (headerSize == 40 && form->compression == BmpAlphaBitFields) paletteStart += 16;
  if (bits <= 8 &&
      !ReadPalette(stream, paletteStart, fields.paletteEntry, fields.coloursUsed, form))
    return 0;
  return 1;
}
