// Times the drawing the two programs do most: a gallery of fifteen 2-megapixel
// thumbnails, a 1920 x 1080 screen tiled with a small picture, a 12-megapixel
// picture drawn onto the screen, handed over and copied. Prints milliseconds
// per operation (best of several runs).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "display/memory_ps.h"
#include "graphics/screen.h"
#include "platform/gpi.h"

namespace {

// Calls the work in this same process and keeps the smallest time, so one-off costs of an early
// run, such as a first touch of memory, drop out when a later run is quicker. With runs at 0 it
// would return the starting 1e30.
double BestMs(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = ms < best ? ms : best;
  }
  return best;
}

// An 8-bit picture with the device colour table and varied pels.
HBITMAP Picture(LONG w, LONG h, std::vector<BYTE>* rows) {
  HDC dc = 0;
  HPS ps = 0;
  OpenMemoryPS(&dc, &ps);
  BITMAPINFOHEADER header{12, USHORT(w), USHORT(h), 1, 8};
  HBITMAP bm = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bm);
  // Bitmap rows are padded to a multiple of four bytes: a width of 101 would give 104, while 1632
  // and 100 stay as they are.
  size_t stride = (size_t(w) + 3) / 4 * 4;
  rows->assign(stride * h, 0);
  // The product is shifted before the cast, so bits 24 to 31 remain: index 1 gives 158, index 2
  // gives 60.
  for (size_t i = 0; i < rows->size(); ++i) (*rows)[i] = BYTE(i * 2654435761u >> 24);
  GpiSetBitmapBits(ps, 0, h, rows->data(), nullptr);
  // The bitmap outlives this space and passes to the caller.
  CloseMemoryPS(0, ps, dc);
  return bm;
}

}  // namespace

int main() {
  gfx::InitScreen(1920, 1080);
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 1920, 1080});
  std::vector<BYTE> rows;

  std::vector<HBITMAP> thumbs;
  for (int i = 0; i < 15; ++i) thumbs.push_back(Picture(1632, 1224, &rows));
  double gallery = BestMs(10, [&] {
    for (int j = 0; j < 15; ++j) {
      // Five columns by three rows: j = 7 gives x0 = 340 and y0 = 130, hence a box from (344, 142)
      // to (492, 253).
      LONG x0 = (j % 5) * 170, y0 = (j / 5) * 130;
      RECTL box{x0 + 4, y0 + 4 + 8, x0 + 4 + 148, y0 + 4 + 8 + 111};
      // With DBM_STRETCH the destination is read as a whole rectangle, not one point, hence the
      // cast.
      WinDrawBitmap(screen, thumbs[j], nullptr, reinterpret_cast<PPOINTL>(&box), CLR_WHITE, CLR_BLACK,
                    DBM_STRETCH);
    }
  });

  HBITMAP tile = Picture(100, 100, &rows);
  double tiled = BestMs(10, [&] {
    // 11 rows of 20 tiles make 220 draws; the last row and the column boundary at 1900 reach past
    // the screen and rely on clipping.
    for (LONG y = 0; y < 1080; y += 100)
      for (LONG x = 0; x < 1920; x += 100) {
        POINTL at{x, y};
        WinDrawBitmap(screen, tile, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
      }
  });
  double doubled = BestMs(10, [&] {
    POINTL at{0, 0};
    WinDrawBitmap(screen, tile, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
    // Copies the finished part beside itself at w = 100, 200, 400, 800 and 1600. The strip must
    // span the full width before the next loop copies it upwards in four more steps, ten calls in
    // all.
    for (LONG w = 100; w < 1920; w *= 2) {
      POINTL p[3] = {{w, 0}, {2 * w, 100}, {0, 0}};
      GpiBitBlt(screen, screen, 3, p, ROP_SRCCOPY, BBO_IGNORE);
    }
    for (LONG h = 100; h < 1080; h *= 2) {
      POINTL p[3] = {{0, h}, {1920, 2 * h}, {0, 0}};
      GpiBitBlt(screen, screen, 3, p, ROP_SRCCOPY, BBO_IGNORE);
    }
  });

  double handOver = 0, copy = 0, draw = 0;
  HBITMAP big = 0;
  handOver = BestMs(3, [&] {
    // Frees the previous run's bitmap within the timed work; the last one stays for the
    // measurements below.
    if (big) GpiDeleteBitmap(big);
    HDC dc = 0;
    HPS ps = 0;
    OpenMemoryPS(&dc, &ps);
    BITMAPINFOHEADER header{12, 4000, 3000, 1, 8};
    big = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(ps, big);
    // Also timed. The width of 4000 needs no padding, and the buffer is used again for the grey
    // table.
    rows.assign(4000 * 3000, 7);
    GpiSetBitmapBits(ps, 0, 3000, rows.data(), nullptr);
    CloseMemoryPS(0, ps, dc);
  });
  copy = BestMs(3, [&] { ReleaseBitmap(CopyBitmap(0, big)); });
  draw = BestMs(10, [&] {
    POINTL at{0, 0};
    WinDrawBitmap(screen, big, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
  });

  // The same picture with a grey ramp of its own: drawing maps every pel.
  double greyDraw = BestMs(10, [&] {
    // Only the first run pays for the new table, and the minimum hides it. This alters big itself,
    // so the plain draw has to be measured earlier.
    static bool greyed = false;
    if (!greyed) {
      HDC dc = 0;
      HPS ps = 0;
      OpenMemoryPS(&dc, &ps);
      GpiSetBitmap(ps, big);
      std::vector<BYTE> info(12 + 768);
      BITMAPINFOHEADER header{12, 4000, 3000, 1, 8};
      std::memcpy(info.data(), &header, 12);
      // Three equal bytes per entry: entry 7, which every pel uses, becomes 7, 7, 7.
      for (int i = 0; i < 768; ++i) info[12 + i] = BYTE(i / 3);
      GpiSetBitmapBits(ps, 0, 3000, rows.data(), reinterpret_cast<PBITMAPINFO>(info.data()));
      CloseMemoryPS(0, ps, dc);
      greyed = true;
    }
    POINTL at{0, 0};
    WinDrawBitmap(screen, big, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
  });

  std::printf("gallery of 15 stretched 1632x1224 thumbnails: %.2f ms\n", gallery);
  std::printf("1920x1080 tiled with a 100x100 picture, one draw per tile: %.2f ms\n", tiled);
  std::printf("1920x1080 tiled by doubling: %.2f ms\n", doubled);
  std::printf("4000x3000 picture created and its pels set: %.2f ms\n", handOver);
  std::printf("4000x3000 picture copied (CopyBitmap): %.2f ms\n", copy);
  std::printf("4000x3000 picture drawn onto the 1920x1080 screen: %.2f ms\n", draw);
  std::printf("4000x3000 picture with its own grey table drawn onto the screen: %.2f ms\n", greyDraw);
  return 0;
}
