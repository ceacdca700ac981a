// The tiler's full paints, each next to its memory floor:
//   tiler_bench [RUNS]
// The tiler runs in this process on a null display of 1920 x 1080. The
// gallery shows 15 pictures of 1632 x 1224 (2 megapixels) as thumbnails,
// each made once and kept: painted with all 15 pictures new (every
// thumbnail made), after one new picture taken into the ring (one made), and
// again with nothing new (20 repaints a run, as one takes some 20
// microseconds). The Play paint covers the whole screen (F5) with a 64 x 64
// tile and draws 14 of those pictures on top at their first places. Each
// floor is one plain copy of every pel the paint shows from (the pictures,
// or the tile and pictures, and the client area), measured in the same run;
// a repaint is also set against a copy of just the kept thumbnails and the
// area. Prints the medians in milliseconds and the ratios next to their
// goals: a gallery paint after a new picture and a repaint at most 1.5
// times the floor, the gallery with all pictures new and the Play paint at
// most 5 times.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "bench_timing.h"
#include "board.h"
#include "display/memory_ps.h"
#include "gallery_grid.h"
#include "platform/platform.h"
#include "startup.h"
#include "thumbnail_store.h"
#include "tiler_state.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;

constexpr int PictureWidth = 1632;
constexpr int PictureHeight = 1224;
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
// A repaint takes some 20 microseconds: each run times this many in a row.
constexpr int RepaintsPerRun = 20;

// An 8-bit picture of w x h in the device colours with a busy pattern.
HBITMAP MakePicture(int w, int h, int seed) {
  HDC dc = 0;
  HPS ps = 0;
  LibraryAnchorBlock = Tiler.anchorBlock;
  if (!OpenMemoryPS(&dc, &ps)) return 0;
  BITMAPINFOHEADER header = {sizeof header, static_cast<USHORT>(w), static_cast<USHORT>(h), 1, 8};
  const HBITMAP bitmap = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bitmap);
  const int stride = (w + 3) / 4 * 4;
  std::vector<BYTE> info(12 + 768);
  std::vector<BYTE> rows(static_cast<size_t>(stride) * h);
  *reinterpret_cast<BITMAPINFOHEADER*>(info.data()) = header;
  GpiQueryBitmapBits(ps, 0, h, rows.data(), reinterpret_cast<PBITMAPINFO>(info.data()));  // the colour table
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[static_cast<size_t>(y) * stride + x] = static_cast<BYTE>((x / 7 + y / 5 + seed * 17) & 0xFF);
  GpiSetBitmapBits(ps, 0, h, rows.data(), reinterpret_cast<PBITMAPINFO>(info.data()));
  CloseMemoryPS(0, ps, dc);
  return bitmap;
}

void TakeInPicture(int w, int h, int seed) {
  const HBITMAP picture = MakePicture(w, h, seed);
  TakeClipboardBitmap(Tiler.anchorBlock, picture);
  GpiDeleteBitmap(picture);
}

// The mean milliseconds of repeats full paints in a row.
double TimedPaint(int repeats = 1) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    WinInvalidateRect(Tiler.client, nullptr, FALSE);
    WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
  }
  return Milliseconds(start) / repeats;
}

// One plain copy of each block of pels: the fastest a paint touching them
// could be; the mean of repeats copies in a row.
double TimedFloor(const std::vector<size_t>& blocks, int repeats = 1) {
  size_t total = 0;
  for (size_t b : blocks) total += b;
  static std::vector<BYTE> from, to;
  if (from.size() < total) {
    from.assign(total, 1);
    to.assign(total, 2);
  }
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    size_t at = 0;
    for (size_t b : blocks) {
      std::memcpy(to.data() + at, from.data() + at, b);
      at += b;
    }
  }
  const double elapsed = Milliseconds(start) / repeats;
  if (to[total / 2] != from[total / 2]) std::abort();
  return elapsed;
}

size_t VisibleArea(const RECTL& place) {
  const LONG w = std::min<LONG>(place.xRight, ScreenWidth) - std::max<LONG>(place.xLeft, 0);
  const LONG h = std::min<LONG>(place.yTop, ScreenHeight) - std::max<LONG>(place.yBottom, 0);
  return w > 0 && h > 0 ? static_cast<size_t>(w) * h : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::RunCount(argc, argv, 7);
  const std::string root = bench::MakeScratchFolder("tiler-bench");
  if (root.empty()) return 1;
  setenv("PM_DISPLAY", "null", 1);
  setenv("PM_METRICS", "1920x1080:4:20", 1);
  setenv("PM_CLIPBOARD", root.c_str(), 1);
  setenv("PM_DRIVES", ("C=" + root).c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  unsetenv("PM_INPUT");
  unsetenv("PM_SCREENSHOT");
  std::string save = root + "/SHOT.BMP";
  std::string program = "tesmar";
  char* words[] = {program.data(), save.data(), nullptr};
  if (!StartTiler(2, words)) return 1;

  for (int i = 0; i < BoardSlots; ++i) TakeInPicture(PictureWidth, PictureHeight, i);
  const size_t galleryArea = static_cast<size_t>(GalleryWidth) * GalleryHeight;
  std::vector<size_t> galleryBlocks(BoardSlots, static_cast<size_t>(PictureWidth) * PictureHeight);
  galleryBlocks.push_back(galleryArea);
  std::vector<double> allNew, oneNew, repaint, galleryFloor, keptFloor;
  for (int run = 0; run < runs; ++run) {
    for (ImageSlot& slot : Tiler.board.slots) ForgetThumbnails(slot);
    allNew.push_back(TimedPaint());
    galleryFloor.push_back(TimedFloor(galleryBlocks));
  }
  for (int run = 0; run < runs; ++run) {
    TakeInPicture(PictureWidth, PictureHeight, 20 + run);  // the next slot of the ring
    oneNew.push_back(TimedPaint());
  }
  std::vector<size_t> keptBlocks;
  for (const ImageSlot& slot : Tiler.board.slots)
    for (const Thumbnail& kept : slot.thumbnails)  // one phase each, the window staying put
      if (kept.bitmap != 0) keptBlocks.push_back(static_cast<size_t>(kept.width) * kept.height);
  keptBlocks.push_back(galleryArea);
  for (int run = 0; run < runs; ++run) {
    repaint.push_back(TimedPaint(RepaintsPerRun));
    keptFloor.push_back(TimedFloor(keptBlocks, RepaintsPerRun));
  }

  TakeInPicture(64, 64, 99);  // slot 0 again: the tile
  Tiler.board.tile = 0;
  WinSendMsg(Tiler.client, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | KC_KEYUP, 1), MPFROM2SHORT(0, VK_F5));
  RECTL area = {0, 0, 0, 0};
  WinQueryWindowRect(Tiler.client, &area);
  if (Tiler.mode != Play || area.xRight != ScreenWidth || area.yTop != ScreenHeight) return 1;
  std::vector<size_t> playBlocks = {static_cast<size_t>(ScreenWidth) * ScreenHeight, 64 * 64};
  for (SHORT s = 1; s < BoardSlots; ++s) playBlocks.push_back(VisibleArea(Tiler.board.slots[s].place));
  std::vector<double> play, playFloor;
  for (int run = 0; run < runs; ++run) {
    play.push_back(TimedPaint());
    playFloor.push_back(TimedFloor(playBlocks));
  }
  EndTiler();

  const double a = Median(allNew), o = Median(oneNew), r = Median(repaint), gf = Median(galleryFloor);
  const double kf = Median(keptFloor), p = Median(play), pf = Median(playFloor);
  std::printf("gallery, 15 new pictures: %.3f ms, floor %.3f ms, ratio %.2f (goal 5)\n", a, gf, a / gf);
  std::printf("gallery, 1 new picture:   %.3f ms, floor %.3f ms, ratio %.2f (goal 1.5)\n", o, gf, o / gf);
  std::printf("gallery repaint:          %.3f ms, floor %.3f ms, ratio %.3f (goal 1.5); "
              "a copy of the kept thumbnails and the area %.3f ms, ratio %.2f\n",
              r, gf, r / gf, kf, r / kf);
  std::printf("play paint:               %.3f ms, floor %.3f ms, ratio %.2f (goal 5)\n", p, pf, p / pf);
  std::filesystem::remove_all(root);
  return a / gf <= 5 && o / gf <= 1.5 && r / gf <= 1.5 && p / pf <= 5 ? 0 : 3;
}
