// The anchor block and the picture patterns of the services tests.
#pragma once

#include <vector>

#include "bitmap_maker.h"
#include "platform/bmp_file.h"
#include "platform/gpi.h"
#include "platform/win.h"

namespace {

// The anchor block of the test, on the null display.
class Anchor {
 public:
  Anchor() : hab_(WinInitialize(0)) {}
  ~Anchor() { WinTerminate(hab_); }
  Anchor(const Anchor&) = delete;
  Anchor& operator=(const Anchor&) = delete;
  HAB hab() const { return hab_; }

 private:
  HAB hab_;
};

using testenv::BitmapContents;
using testenv::RowBytes;

// A whole core-form file image: headers, colour table, rows of zeros.
inline std::vector<BYTE> CoreImage(USHORT width, USHORT height, USHORT bits, const RGB* colours) {
  std::vector<BYTE> image(BmpCoreBitsOffset(bits) + RowBytes(width, bits) * height, 0);
  WriteBmpCoreHeader(image.data(), width, height, bits, colours, 0);
  return image;
}

// A picture of the given depth with a recognisable colour table and rows.
inline BitmapContents Pattern(USHORT width, USHORT height, USHORT bits, int seed) {
  BitmapContents c;
  c.header = BITMAPINFOHEADER{12, width, height, 1, bits};
  if (bits <= 8)
    for (int i = 0; i < (1 << bits); ++i)
      c.colours.push_back(RGB{BYTE(i * 3 + seed), BYTE(255 - i), BYTE(i ^ seed)});
  const size_t rowBytes = RowBytes(width, bits);
  c.rows.assign(rowBytes * height, 0);
  const size_t used = (static_cast<size_t>(width) * bits + 7) / 8;
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < used; ++x) c.rows[y * rowBytes + x] = BYTE(x * 7 + y * 13 + seed);
  // Bits past the width of the last byte of a row are not part of the picture.
  if ((width * bits) % 8)
    for (size_t y = 0; y < height; ++y)
      c.rows[y * rowBytes + used - 1] &= BYTE(0xFF << (8 - (width * bits) % 8));
  return c;
}

}  // namespace
