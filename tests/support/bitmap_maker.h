// Bitmaps made and read back through the public graphics calls: a memory
// space, a bitmap from its header, colour table and rows, and small makers
// for a blank bitmap of a depth and an 8-bit bitmap from a pel function.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "bmp_builders.h"
#include "platform/gpi.h"

namespace testenv {

// A memory device context on the display and its presentation space,
// closed at the end.
struct MemorySpace {
  HDC dc = 0;
  HPS ps = 0;
  explicit MemorySpace(HAB hab = 0) {
    PSZ data[3] = {nullptr, "DISPLAY", nullptr};
    dc = DevOpenDC(hab, OD_MEMORY, "*", 3, data, 0);
    SIZEL page{0, 0};
    ps = GpiCreatePS(hab, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  }
  ~MemorySpace() {
    GpiSetBitmap(ps, 0);
    GpiDestroyPS(ps);
    DevCloseDC(dc);
  }
  MemorySpace(const MemorySpace&) = delete;
  MemorySpace& operator=(const MemorySpace&) = delete;
};

using testenv::RowBytes;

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

// A bitmap info block: the 12-byte header and room for 256 colours.
struct InfoBlock {
  std::vector<BYTE> bytes = std::vector<BYTE>(12 + 3 * 256);
  InfoBlock(USHORT cx, USHORT cy, USHORT bits) {
    BITMAPINFOHEADER h{12, cx, cy, 1, bits};
    std::memcpy(bytes.data(), &h, 12);
  }
  PBITMAPINFO get() { return reinterpret_cast<PBITMAPINFO>(bytes.data()); }
  PBITMAPINFOHEADER header() { return reinterpret_cast<PBITMAPINFOHEADER>(bytes.data()); }
  RGB* colours() { return reinterpret_cast<RGB*>(bytes.data() + 12); }
};

// A bitmap of cx x cy pels with the given bits per pel, all pels 0, made in ps.
inline HBITMAP MakeBlankBitmap(HPS ps, USHORT cx, USHORT cy, USHORT bits) {
  BITMAPINFOHEADER h{12, cx, cy, 1, bits};
  return GpiCreateBitmap(ps, &h, 0, nullptr, nullptr);
}

// Hands the contents' colour table and rows to bitmap; 1 when all rows went.
inline bool SetBitmapContents(HAB hab, HBITMAP bitmap, BitmapContents c) {
  MemorySpace m(hab);
  InfoBlock info(c.header.cx, c.header.cy, c.header.cBitCount);
  for (size_t i = 0; i < c.colours.size() && i < 256; ++i) info.colours()[i] = c.colours[i];
  return GpiSetBitmap(m.ps, bitmap) != HBM_ERROR &&
         GpiSetBitmapBits(m.ps, 0, c.header.cy, c.rows.data(), info.get()) == c.header.cy;
}

// A bitmap with the given header, colour table and rows; 0 on any failure.
inline HBITMAP MakeBitmap(HAB hab, BitmapContents c) {
  HBITMAP hbm = 0;
  {
    MemorySpace m(hab);
    hbm = GpiCreateBitmap(m.ps, &c.header, 0, nullptr, nullptr);
  }
  if (hbm == 0 || !SetBitmapContents(hab, hbm, std::move(c))) return 0;
  return hbm;
}

// The bitmap's contents read at the given bits per pel (0: its own depth);
// header.cx == 0 when the handle is not a bitmap.
inline BitmapContents ReadBitmap(HAB hab, HBITMAP hbm, USHORT bits = 0) {
  BitmapContents c;
  c.header.cbFix = 12;
  if (!GpiQueryBitmapParameters(hbm, &c.header)) return BitmapContents{};
  if (bits != 0) c.header.cBitCount = bits;
  MemorySpace m(hab);
  if (GpiSetBitmap(m.ps, hbm) == HBM_ERROR) return BitmapContents{};
  InfoBlock info(c.header.cx, c.header.cy, c.header.cBitCount);
  c.rows.assign(RowBytes(c.header.cx, c.header.cBitCount) * c.header.cy, 0);
  if (GpiQueryBitmapBits(m.ps, 0, c.header.cy, c.rows.data(), info.get()) != c.header.cy)
    return BitmapContents{};
  if (c.header.cBitCount <= 8) c.colours.assign(info.colours(), info.colours() + (1 << c.header.cBitCount));
  return c;
}

// An 8-bit bitmap of w x h whose pel (x, y) is pel(x, y), with the device's
// colour table (the one a blank 8-bit bitmap is made with).
inline HBITMAP MakePelBitmap(HAB hab, int w, int h, const std::function<uint8_t(int x, int y)>& pel) {
  HBITMAP hbm = 0;
  {
    MemorySpace m(hab);
    hbm = MakeBlankBitmap(m.ps, static_cast<USHORT>(w), static_cast<USHORT>(h), 8);
  }
  BitmapContents c = ReadBitmap(hab, hbm, 8);
  const size_t stride = RowBytes(w, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.rows[static_cast<size_t>(y) * stride + x] = pel(x, y);
  SetBitmapContents(hab, hbm, std::move(c));
  return hbm;
}

}  // namespace testenv
