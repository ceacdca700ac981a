// Runs the input as a program of drawing calls on a few bitmaps of assorted
// formats and two screen spaces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/screen.h"
#include "platform/gpi.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Mostly small coordinates around the surfaces, sometimes the extremes.
  LONG Coordinate() {
    uint8_t kind = Byte();
    if (kind == 0xFF) return INT32_MAX;
    if (kind == 0xFE) return INT32_MIN;
    return static_cast<LONG>(Byte()) - 100;
  }
  POINTL Point() { return POINTL{Coordinate(), Coordinate()}; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr USHORT kDepths[4] = {1, 4, 8, 24};

struct Space {
  HDC dc = 0;
  HPS ps = 0;
  HBITMAP bm = 0;        // the bitmap made for this space
  HBITMAP selected = 0;  // the bitmap selected in it now
  BITMAPINFOHEADER header{};
};

size_t RowBytes(const BITMAPINFOHEADER& h) { return ((size_t(h.cx) * h.cBitCount + 31) / 32) * 4; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  gfx::InitScreen(64, 48);
  HPS screens[2] = {gfx::CreateScreenPS(POINTL{5, 3}, RECTL{5, 3, 50, 40}),
                    gfx::CreateScreenPS(POINTL{-10, -10}, RECTL{-100, -100, 100, 100})};
  Space spaces[3];
  for (Space& s : spaces) {
    PSZ open[3] = {nullptr, "DISPLAY", nullptr};
    s.dc = DevOpenDC(0, OD_MEMORY, "*", 3, open, 0);
    SIZEL page{0, 0};
    s.ps = GpiCreatePS(0, s.dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    s.header = BITMAPINFOHEADER{12, USHORT(1 + in.Byte() % 40), USHORT(1 + in.Byte() % 40), 1,
                                kDepths[in.Byte() % 4]};
    s.bm = GpiCreateBitmap(s.ps, &s.header, 0, nullptr, nullptr);
    if (GpiSetBitmap(s.ps, s.bm) != HBM_ERROR) s.selected = s.bm;
  }
  auto anySpace = [&](uint8_t pick) { return pick % 5 < 3 ? spaces[pick % 5].ps : screens[pick % 5 - 3]; };

  for (int steps = 0; !in.Done() && steps < 200; ++steps) {
    Space& s = spaces[in.Byte() % 3];
    switch (in.Byte() % 8) {
      case 0:
      case 1: {
        // The buffer is laid out for the bitmap selected now (a caller's
        // buffer too small for its own request is the caller's fault).
        BITMAPINFOHEADER h{12, 1, 1, 1, 8};
        GpiQueryBitmapParameters(s.selected, &h);
        // With a bitmap information block the caller may ask for another
        // format, which is refused; without one the bitmap's own applies.
        const bool withInfo = in.Byte() & 1;
        if (withInfo && in.Byte() % 8 == 0) h.cBitCount = kDepths[in.Byte() % 4];
        LONG start = static_cast<LONG>(in.Byte() % 48) - 2, scans = static_cast<LONG>(in.Byte() % 48) - 2;
        std::vector<BYTE> rows(RowBytes(h) * (scans > 0 ? scans : 0) + 1);
        for (BYTE& b : rows) b = in.Byte();
        std::vector<BYTE> info(12 + 768);
        std::memcpy(info.data(), &h, 12);
        for (size_t i = 12; i < info.size(); ++i) info[i] = in.Byte();
        PBITMAPINFO pbmi = withInfo ? reinterpret_cast<PBITMAPINFO>(info.data()) : nullptr;
        if (in.Byte() & 1) GpiSetBitmapBits(s.ps, start, scans, rows.data(), pbmi);
        else GpiQueryBitmapBits(s.ps, start, scans, rows.data(), pbmi);
        break;
      }
      case 2: {
        POINTL points[4] = {in.Point(), in.Point(), in.Point(), in.Point()};
        GpiBitBlt(anySpace(in.Byte()), anySpace(in.Byte()), 3 + in.Byte() % 2, points, ROP_SRCCOPY,
                  BBO_IGNORE);
        break;
      }
      case 3: {
        RECTL src{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
        RECTL dst{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
        USHORT fs = in.Byte() & 1 ? DBM_STRETCH : DBM_NORMAL;
        WinDrawBitmap(anySpace(in.Byte()), spaces[in.Byte() % 3].bm, in.Byte() & 1 ? &src : nullptr,
                      reinterpret_cast<PPOINTL>(&dst), static_cast<LONG>(in.Byte() % 22) - 5,
                      static_cast<LONG>(in.Byte() % 22) - 5, fs);
        break;
      }
      case 4: {
        RECTL r{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
        WinFillRect(anySpace(in.Byte()), &r, static_cast<LONG>(in.Byte() % 22) - 5);
        break;
      }
      case 5: {
        HPS ps = anySpace(in.Byte());
        POINTL a = in.Point(), b = in.Point();
        GpiSetColor(ps, static_cast<LONG>(in.Byte() % 22) - 5);
        GpiMove(ps, &a);
        GpiLine(ps, &b);
        break;
      }
      case 6: {
        HPS ps = anySpace(in.Byte());
        POINTL a = in.Point();
        char text[16];
        LONG count = in.Byte() % 16;
        for (LONG i = 0; i < count; ++i) text[i] = static_cast<char>(in.Byte());
        GpiMove(ps, &a);
        GpiCharString(ps, count, text);
        break;
      }
      case 7:
      {
        // Select another bitmap (refused while it is selected elsewhere), or none.
        HBITMAP next = in.Byte() & 1 ? 0 : spaces[in.Byte() % 3].bm;
        if (GpiSetBitmap(s.ps, next) != HBM_ERROR) s.selected = next;
        break;
      }
    }
  }

  for (Space& s : spaces) {
    GpiSetBitmap(s.ps, 0);
    GpiDestroyPS(s.ps);
    DevCloseDC(s.dc);
  }
  for (Space& s : spaces) GpiDeleteBitmap(s.bm);
  for (HPS ps : screens) gfx::DestroyScreenPS(ps);
  gfx::TakeDirtyRect();
  return 0;
}
