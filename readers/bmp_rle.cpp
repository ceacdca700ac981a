// RLE8 and RLE4 compressed BMP files, decoded into a picture of the file's
// depth with its colour table. Pels that a delta or an early end of the data
// passes over are black; every run is kept within its row and every move
// within the picture.
#include <algorithm>
#include <cstdint>

#include "bmp_form.h"
#include "display/huge.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// The palette index that shows black: the first black entry (entries that
// the file does not hold are black), else the darkest one.
BYTE BlackIndex(const BmpForm& form) {
  const ULONG entries = BmpTableEntries(form.bitCount);
  ULONG darkest = 0;
  ULONG darkestSum = UINT32_MAX;
  for (ULONG i = 0; i < entries; ++i) {
    const RGB& c = form.palette[i];
    const ULONG sum = ULONG{c.bRed} + c.bGreen + c.bBlue;
    if (sum < darkestSum) {
      darkest = i;
      darkestSum = sum;
    }
  }
  return static_cast<BYTE>(darkest);
}

struct RleTarget {
  BYTE* rows;
  uint64_t rowBytes;
  USHORT width;
  USHORT height;
  USHORT four;  // 4 bits a pel
};

void PutPel(const RleTarget& target, ULONG x, ULONG y, BYTE value) {
  BYTE* row = target.rows + y * target.rowBytes;
  if (!target.four) {
    row[x] = value;
    return;
  }
  BYTE& pair = row[x / 2];
  pair = x % 2 == 0 ? static_cast<BYTE>((pair & 0x0F) | (value << 4))
                    : static_cast<BYTE>((pair & 0xF0) | (value & 0x0F));
}

void FillBlack(const RleTarget& target, BYTE black) {
  if (black == 0) return;  // the block comes zero-filled
  const BYTE pair = target.four ? static_cast<BYTE>(black << 4 | black) : black;
  for (ULONG y = 0; y < target.height; ++y) {
    BYTE* row = target.rows + y * target.rowBytes;
    std::fill(row, row + (target.four ? (target.width + 1u) / 2 : target.width), pair);
  }
}

// Decodes the data from the stream's position. The decoding ends at the end
// of the bitmap, at the end of the data, or where a line end or a delta
// leaves the picture.
void DecodeRle(FILE* stream, const RleTarget& target) {
  ULONG x = 0;
  ULONG y = 0;
  while (y < target.height) {
    const int count = getc(stream);
    const int value = getc(stream);
    if (count == EOF || value == EOF) return;
    if (count > 0) {
      // An encoded run; its pels past the end of the row are dropped.
      for (int k = 0; k < count && x < target.width; ++k, ++x) {
        const BYTE pel = !target.four ? static_cast<BYTE>(value)
                         : k % 2 == 0 ? static_cast<BYTE>(value >> 4)
                                      : static_cast<BYTE>(value & 0x0F);
        PutPel(target, x, y, pel);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta: right and up
      const int right = getc(stream);
      const int up = getc(stream);
      if (right == EOF || up == EOF) return;
      x += static_cast<ULONG>(right);
      y += static_cast<ULONG>(up);
    } else {
      // Absolute mode: value pels as they are, padded to a 16-bit word.
      const int bytes = target.four ? (value + 1) / 2 : value;
      for (int b = 0; b < bytes; ++b) {
        const int byte = getc(stream);
        if (byte == EOF) return;
        if (!target.four) {
          if (x < target.width) PutPel(target, x, y, static_cast<BYTE>(byte));
          ++x;
          continue;
        }
        for (int half = 0; half < 2 && 2 * b + half < value; ++half, ++x) {
          if (x < target.width) PutPel(target, x, y, static_cast<BYTE>(half == 0 ? byte >> 4 : byte & 0x0F));
        }
      }
      if (bytes % 2 != 0 && getc(stream) == EOF) return;
    }
  }
}

}  // namespace

ReadOutcome ReadBmpRle(FILE* stream, const BmpForm& form, BYTE** image) {
  BYTE* block = nullptr;
  if (!AllocBmpPalettePicture(form, &block)) return Failed;
  const RleTarget target{block + BmpCoreBitsOffset(form.bitCount), BmpRowBytes(form.width, form.bitCount),
                         form.width, form.height, form.compression == BmpRle4};
  FillBlack(target, BlackIndex(form));
  if (!SeekPicture(stream, form.bitsOffset)) {
    FreeHuge();
    return Failed;
  }
  DecodeRle(stream, target);
  *image = block;
  return OwnPalette;
}
