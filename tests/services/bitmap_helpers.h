// Bitmaps made and read back through the public graphics calls, for the
// services tests.
#pragma once

#include <vector>

#include "platform/bmp_file.h"
#include "platform/gpi.h"
#include "platform/win.h"

namespace svctest {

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

struct BitmapContents {
  BITMAPINFOHEADER header{};
  std::vector<RGB> colours;  // 1 << bitCount entries; none for 24 bits
  std::vector<BYTE> rows;    // bottom-up, padded to 4
  bool operator==(const BitmapContents& o) const {
    auto sameRgb = [](const RGB& a, const RGB& b) {
      return a.bRed == b.bRed && a.bGreen == b.bGreen && a.bBlue == b.bBlue;
    };
    if (header.cx != o.header.cx || header.cy != o.header.cy ||
        header.cBitCount != o.header.cBitCount || rows != o.rows || colours.size() != o.colours.size())
      return false;
    for (size_t i = 0; i < colours.size(); ++i)
      if (!sameRgb(colours[i], o.colours[i])) return false;
    return true;
  }
};

inline size_t RowBytes(int width, int bits) {
  return static_cast<size_t>(BmpRowBytes(static_cast<uint64_t>(width), static_cast<USHORT>(bits)));
}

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

struct InfoBuffer {
  BITMAPINFOHEADER header;
  RGB colours[256];
};

class MemorySpace {
 public:
  explicit MemorySpace(HAB hab) {
    dc_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    ps_ = GpiCreatePS(hab, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  }
  ~MemorySpace() {
    GpiSetBitmap(ps_, 0);
    GpiDestroyPS(ps_);
    DevCloseDC(dc_);
  }
  HPS ps() const { return ps_; }

 private:
  HDC dc_;
  HPS ps_;
};

inline HBITMAP MakeBitmap(HAB hab, BitmapContents c) {
  MemorySpace m(hab);
  InfoBuffer info{};
  info.header = c.header;
  for (size_t i = 0; i < c.colours.size(); ++i) info.colours[i] = c.colours[i];
  HBITMAP hbm = GpiCreateBitmap(m.ps(), &info.header, 0, nullptr, nullptr);
  if (hbm == 0 || GpiSetBitmap(m.ps(), hbm) == HBM_ERROR ||
      GpiSetBitmapBits(m.ps(), 0, c.header.cy, c.rows.data(), reinterpret_cast<PBITMAPINFO>(&info)) !=
          c.header.cy)
    return 0;
  return hbm;
}

// The bitmap's contents; header.cx == 0 when the handle is not a bitmap.
inline BitmapContents ReadBitmap(HAB hab, HBITMAP hbm) {
  BitmapContents c;
  c.header.cbFix = 12;
  if (!GpiQueryBitmapParameters(hbm, &c.header)) return BitmapContents{};
  MemorySpace m(hab);
  if (GpiSetBitmap(m.ps(), hbm) == HBM_ERROR) return BitmapContents{};
  InfoBuffer info{};
  info.header = BITMAPINFOHEADER{12, c.header.cx, c.header.cy, 1, c.header.cBitCount};
  c.rows.assign(RowBytes(c.header.cx, c.header.cBitCount) * c.header.cy, 0);
  if (GpiQueryBitmapBits(m.ps(), 0, c.header.cy, c.rows.data(), reinterpret_cast<PBITMAPINFO>(&info)) !=
      c.header.cy)
    return BitmapContents{};
  if (c.header.cBitCount <= 8) c.colours.assign(info.colours, info.colours + (1 << c.header.cBitCount));
  return c;
}

}  // namespace svctest
