// Shrinking onto the screen: every target pel shows the mean of the source
// pels it covers, dithered on the device colours, so dithered flat colours
// and dithered greys keep their colour; enlarging and raw copies between
// bitmaps stay pel for pel.
#include <array>
#include <cmath>
#include <cstdlib>

#include "block_means.h"
#include "gfx_helpers.h"
#include "graphics/colours.h"
#include "graphics/screen.h"


namespace {

// An 8-bit bitmap of device colours selected in its own memory space.
struct Picture {
  MemorySpace space;
  HBITMAP bm;
  LONG w, h;
  std::vector<BYTE> pels;
  Picture(LONG width, LONG height, std::vector<BYTE> values) : w(width), h(height), pels(std::move(values)) {
    bm = MakeBlankBitmap(space.ps, USHORT(width), USHORT(height), 8);
    GpiSetBitmap(space.ps, bm);
    SetPels8(space.ps, w, h, pels);
    GpiSetBitmap(space.ps, 0);  // drawn with WinDrawBitmap, which needs it free
  }
  ~Picture() { GpiDeleteBitmap(bm); }
};

// A 2 x 2 pattern (p0 p1 on even rows, p2 p3 on odd rows) repeated.
std::vector<BYTE> Pattern(LONG w, LONG h, std::array<BYTE, 4> p) {
  std::vector<BYTE> v(static_cast<size_t>(w * h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) v[static_cast<size_t>(y * w + x)] = p[static_cast<size_t>((y & 1) * 2 + (x & 1))];
  return v;
}

// The level (base or base + 1) at 2 x 2 position p (0, 1 even row; 2, 3 odd
// row) of a value dithered on steps levels: k of the 4 positions, taken in
// order, go one level up.
int PatternLevel(int value, int steps, const int order[4], int p) {
  const int q = (value * 4 * steps * 2 + 255) / 510, base = q / 4, k = q % 4;
  for (int i = 0; i < k; ++i)
    if (order[i] == p) return base + 1;
  return base;
}

// The 2 x 2 pattern the picture loader gives a grey at the lower corner of
// its colour cell: the cells of R = G = 2B on the 32 greys, the others on the
// cube with each channel in its own order.
std::array<BYTE, 4> LoaderPattern(int grey) {
  static const int greyOrder[4] = {1, 2, 0, 3}, red[4] = {2, 1, 3, 0}, green[4] = {0, 3, 1, 2},
                   blue[4] = {1, 2, 0, 3};
  const int r4 = grey / 16, b3 = grey / 32;
  std::array<BYTE, 4> pattern{};
  for (int p = 0; p < 4; ++p) {
    if (r4 == 2 * b3 && r4 != 0) {
      pattern[size_t(p)] = BYTE(112 + PatternLevel(r4 * 16, 31, greyOrder, p));
      continue;
    }
    const int m = 32 * PatternLevel(r4 * 16, 6, red, p) + 4 * PatternLevel(r4 * 16, 7, green, p) +
                  PatternLevel(b3 * 32, 3, blue, p);
    pattern[size_t(p)] = BYTE(m < 112 ? m : m + 32);
  }
  return pattern;
}

// A grey ramp from black at the left to white at the right as the picture
// loader shows it: each column's grey by its 2 x 2 pattern.
std::vector<BYTE> DitheredGreyRamp(LONG w, LONG h) {
  std::vector<BYTE> v(static_cast<size_t>(w * h));
  for (LONG x = 0; x < w; ++x) {
    const std::array<BYTE, 4> pattern = LoaderPattern(static_cast<int>(x * 255 / (w - 1)));
    for (LONG y = 0; y < h; ++y) v[static_cast<size_t>(y * w + x)] = pattern[size_t((y & 1) * 2 + (x & 1))];
  }
  return v;
}

using Colour = testenv::MeanColour;
using testenv::Distance;

Colour Device(BYTE index) {
  const RGB c = gfx::DeviceTable()[index];
  return Colour{double(c.bRed), double(c.bGreen), double(c.bBlue)};
}

// The picture box-filtered to tw x th.
std::vector<Colour> BoxFiltered(const Picture& p, LONG tw, LONG th) {
  return testenv::BoxFiltered(
      p.w, p.h, [&](LONG x, LONG y) { return Device(p.pels[static_cast<size_t>(y * p.w + x)]); }, tw, th);
}

struct Quality {
  double meanError;   // largest channel difference of the two mean colours
  double localError;  // the same over each 2 x 2 block, averaged over the blocks
};

// The thumbnail drawn at (0, 0) of the screen against the box filter.
Quality Judge(const Picture& p, LONG tw, LONG th) {
  const std::vector<Colour> want = BoxFiltered(p, tw, th);
  std::vector<Colour> got(want.size());
  for (LONG y = 0; y < th; ++y)
    for (LONG x = 0; x < tw; ++x)
      got[static_cast<size_t>(y * tw + x)] = Device(gfx::ScreenPels()[y * gfx::ScreenWidth() + x]);
  auto mean = [&](const std::vector<Colour>& v, LONG x0, LONG y0, LONG x1, LONG y1) {
    Colour sum;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) {
        const Colour& c = v[static_cast<size_t>(y * tw + x)];
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
    const double n = double((x1 - x0) * (y1 - y0));
    return Colour{sum.r / n, sum.g / n, sum.b / n};
  };
  Quality q{Distance(mean(got, 0, 0, tw, th), mean(want, 0, 0, tw, th)), 0};
  int blocks = 0;
  for (LONG y = 0; y + 2 <= th; y += 2)
    for (LONG x = 0; x + 2 <= tw; x += 2, ++blocks)
      q.localError += Distance(mean(got, x, y, x + 2, y + 2), mean(want, x, y, x + 2, y + 2));
  q.localError /= blocks;
  return q;
}

void DrawStretched(HPS screen, HBITMAP bm, LONG tw, LONG th) {
  RECTL into{0, 0, tw, th};
  ASSERT_TRUE(WinDrawBitmap(screen, bm, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE, CLR_BLACK,
                            DBM_STRETCH));
}

// The bitmap drawn stretched onto a new 24-bit bitmap of w x 1: its one row
// of blue, green, red (padded to 4 bytes).
std::vector<BYTE> DrawnOnTrueColourRow(HBITMAP bm, LONG w) {
  MemorySpace space;
  HBITMAP target = MakeBlankBitmap(space.ps, USHORT(w), 1, 24);
  GpiSetBitmap(space.ps, target);
  RECTL into{0, 0, w, 1};
  EXPECT_TRUE(WinDrawBitmap(space.ps, bm, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE, CLR_BLACK,
                            DBM_STRETCH));
  InfoBlock info(USHORT(w), 1, 24);
  std::vector<BYTE> row(RowBytes(w, 24));
  EXPECT_EQ(GpiQueryBitmapBits(space.ps, 0, 1, row.data(), info.get()), 1);
  GpiSetBitmap(space.ps, 0);
  GpiDeleteBitmap(target);
  return row;
}

}  // namespace

TEST(Shrink, DitheredPicturesKeepTheirColourInThumbnails) {
  ASSERT_TRUE(gfx::InitScreen(200, 200));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 200, 200});
  struct Case {
    const char* what;
    LONG w, h;
    std::vector<BYTE> pels;
    LONG tw, th;
  } cases[] = {
      // (200, 100, 50) dithered by its 2 x 2 pattern, halved and quartered:
      // taking one pel of each pattern would keep one of its three colours.
      {"flat colour / 2", 64, 48, Pattern(64, 48, {172, 205, 201, 172}), 32, 24},
      {"flat colour / 4", 64, 48, Pattern(64, 48, {172, 205, 201, 172}), 16, 12},
      // Grey 128 as greys 123 and 132 alternating.
      {"flat grey / 2", 64, 48, Pattern(64, 48, {127, 128, 128, 127}), 32, 24},
      // Grey 120 falls in a cell dithered on the cube: greenish and brownish
      // pels whose mean is grey.
      {"cube grey / 2", 64, 48, Pattern(64, 48, LoaderPattern(120)), 32, 24},
      {"cube grey / 4", 64, 48, Pattern(64, 48, LoaderPattern(120)), 16, 12},
      // A dithered grey ramp made a thumbnail by whole and by broken factors.
      {"grey ramp / 10", 1600, 120, DitheredGreyRamp(1600, 120), 160, 12},
      {"grey ramp / 7", 1120, 84, DitheredGreyRamp(1120, 84), 160, 12},
      {"grey ramp / 2.6", 416, 52, DitheredGreyRamp(416, 52), 160, 20},
      // The largest factors a thumbnail takes: 3000 and 32767 pels wide.
      {"grey ramp / 19", 3000, 228, DitheredGreyRamp(3000, 228), 157, 12},
      {"grey ramp / 204", 32767, 408, DitheredGreyRamp(32767, 408), 160, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture(c.w, c.h, c.pels);
    DrawStretched(screen, picture.bm, c.tw, c.th);
    const Quality q = Judge(picture, c.tw, c.th);
    EXPECT_LE(q.meanError, 4.0);
    EXPECT_LE(q.localError, 10.0);
  }
  gfx::DestroyScreenPS(screen);
}

TEST(Shrink, GreysComeOutOnTheGreyRamp) {
  // Greys dithered on the grey ramp keep to it in their thumbnails (the
  // cube would mix its coloured levels to reach them).
  ASSERT_TRUE(gfx::InitScreen(40, 40));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 40, 40});
  for (int grey : {40, 72, 128, 200}) {
    SCOPED_TRACE(grey);
    Picture picture(64, 48, Pattern(64, 48, LoaderPattern(grey)));
    DrawStretched(screen, picture.bm, 16, 12);
    for (LONG y = 0; y < 12; ++y)
      for (LONG x = 0; x < 16; ++x) {
        const RGB c = gfx::DeviceTable()[gfx::ScreenPels()[y * 40 + x]];
        EXPECT_TRUE(c.bRed == c.bGreen && c.bGreen == c.bBlue) << x << "," << y;
      }
  }
  gfx::DestroyScreenPS(screen);
}

TEST(Shrink, FlatDeviceColoursStayExactAndTrueColourTakesTheMean) {
  ASSERT_TRUE(gfx::InitScreen(16, 16));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 16, 16});
  // Black and white may come out as either of their two entries.
  for (BYTE index : {BYTE(0), BYTE(37), BYTE(130), BYTE(205), BYTE(255)}) {
    SCOPED_TRACE(int(index));
    Picture picture(30, 20, std::vector<BYTE>(600, index));
    DrawStretched(screen, picture.bm, 7, 3);
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 7; ++x) EXPECT_EQ(Distance(Device(gfx::ScreenPels()[y * 16 + x]), Device(index)), 0);
  }
  gfx::DestroyScreenPS(screen);

  // Onto 24 bits: the exact mean of each 2 x 2 block (two pels of device
  // index 224, pure red, two of 0, black) is half red.
  Picture picture(4, 2, Pattern(4, 2, {224, 0, 0, 224}));
  EXPECT_EQ(DrawnOnTrueColourRow(picture.bm, 2), (std::vector<BYTE>{0, 0, 128, 0, 0, 128, 0, 0}));
}

TEST(Shrink, OneAxisShrinksWhileTheOtherEnlarges) {
  // 4 x 1 onto 2 x 3: each column the mean of two source pels, each row the
  // one source row (the spans of an enlarging axis repeat pels).
  ASSERT_TRUE(gfx::InitScreen(8, 8));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 8, 8});
  Picture picture(4, 1, {128, 128, 224, 224});
  RECTL into{0, 0, 2, 3};
  ASSERT_TRUE(WinDrawBitmap(screen, picture.bm, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE,
                            CLR_BLACK, DBM_STRETCH));
  for (LONG y = 0; y < 3; ++y) {
    EXPECT_EQ(gfx::ScreenPels()[y * 8], 128);
    EXPECT_EQ(gfx::ScreenPels()[y * 8 + 1], 224);
  }
  // And the other way: 1 x 4 onto 3 x 2, each row the mean of two.
  Picture column(1, 4, {128, 128, 224, 224});
  RECTL wide{4, 4, 7, 6};
  ASSERT_TRUE(WinDrawBitmap(screen, column.bm, nullptr, reinterpret_cast<PPOINTL>(&wide), CLR_WHITE,
                            CLR_BLACK, DBM_STRETCH));
  for (LONG x = 4; x < 7; ++x) {
    EXPECT_EQ(gfx::ScreenPels()[4 * 8 + x], 128);
    EXPECT_EQ(gfx::ScreenPels()[5 * 8 + x], 224);
  }
  gfx::DestroyScreenPS(screen);
}

TEST(Shrink, TrueColourAndTwoColourSourcesAverageToo) {
  // Onto 24 bits, halving: a true-colour row of red and black pels, and a
  // one-bit row of 1 and 0 pels shown in white and black, each give the mean.
  MemorySpace rgbSpace;
  HBITMAP rgb = MakeBlankBitmap(rgbSpace.ps, 4, 1, 24);
  GpiSetBitmap(rgbSpace.ps, rgb);
  std::vector<BYTE> reds = {0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  GpiSetBitmapBits(rgbSpace.ps, 0, 1, reds.data(), nullptr);
  GpiSetBitmap(rgbSpace.ps, 0);
  MemorySpace monoSpace;
  HBITMAP mono = MakeBlankBitmap(monoSpace.ps, 4, 1, 1);
  GpiSetBitmap(monoSpace.ps, mono);
  std::vector<BYTE> bits = {0xA0, 0, 0, 0};  // 1 0 1 0
  GpiSetBitmapBits(monoSpace.ps, 0, 1, bits.data(), nullptr);
  GpiSetBitmap(monoSpace.ps, 0);

  EXPECT_EQ(DrawnOnTrueColourRow(rgb, 2), (std::vector<BYTE>{0, 0, 128, 0, 0, 128, 0, 0}));
  EXPECT_EQ(DrawnOnTrueColourRow(mono, 2), (std::vector<BYTE>{128, 128, 128, 128, 128, 128, 0, 0}));
  GpiDeleteBitmap(rgb);
  GpiDeleteBitmap(mono);
}

TEST(Shrink, TallBoxesAreSummedInBands) {
  // 300 x 800 pels made one pel: more rows than one band of sums takes for
  // spans 300 wide, every eighth row grey 132 (device 128, grey 16 of 31),
  // the rest black; the mean is 16 * 255 / 31 / 8 = 16.4.
  std::vector<BYTE> pels(300 * 800, 0);
  for (size_t y = 7; y < 800; y += 8) std::fill_n(pels.begin() + static_cast<std::ptrdiff_t>(y * 300), 300, BYTE(128));
  Picture picture(300, 800, pels);
  EXPECT_EQ(DrawnOnTrueColourRow(picture.bm, 1), (std::vector<BYTE>{16, 16, 16, 0}));
}

TEST(Shrink, WithinOneSurfaceReadsWhatWasThereBefore) {
  // The screen's 4 x 2 block at (0, 0) halved onto (1, 0), overlapping what
  // is read: each target pel still the mean of the pels there before.
  ASSERT_TRUE(gfx::InitScreen(8, 4));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 8, 4});
  Picture picture(4, 2, {128, 128, 224, 224, 128, 128, 224, 224});
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(screen, picture.bm, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL));
  POINTL points[4] = {{1, 0}, {3, 1}, {0, 0}, {4, 2}};
  ASSERT_EQ(GpiBitBlt(screen, screen, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(gfx::ScreenPels()[1], 128);
  EXPECT_EQ(gfx::ScreenPels()[2], 224);
  gfx::DestroyScreenPS(screen);
}

namespace {

// A photograph's kind of picture as the loader makes it: a sun's flat
// saturated glare (one 2 x 2 pattern of three cube colours, mean 244.5,
// 237, 233.75) on the left, a dithered grey ramp on the right.
std::vector<BYTE> GlareBesideRamp(LONG w, LONG h) {
  std::vector<BYTE> v = Pattern(w, h, {223, 251, 251, 254});
  const std::vector<BYTE> ramp = DitheredGreyRamp(w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = w / 2; x < w; ++x) v[static_cast<size_t>(y * w + x)] = ramp[static_cast<size_t>(y * w + x)];
  return v;
}

// The worst of the 16 x 16 blocks of the screen's tw x th pels at (left,
// bottom) against the picture box-filtered to that size.
double WorstBlockError(const Picture& p, LONG left, LONG bottom, LONG tw, LONG th) {
  std::vector<Colour> shown;
  for (LONG y = 0; y < th; ++y)
    for (LONG x = 0; x < tw; ++x) shown.push_back(Device(gfx::ScreenPels()[(bottom + y) * gfx::ScreenWidth() + left + x]));
  return testenv::CompareBlocks(shown, BoxFiltered(p, tw, th), tw, th).worst;
}

}  // namespace

TEST(Shrink, BlockMeansFollowTheBoxFilterAtEveryFitSize) {
  // Fitted pictures: every 16 x 16 block of what is shown has the mean of
  // the same block of the picture box-filtered to the shown size, within 6
  // levels, whatever the factor and wherever the frame is. An odd factor
  // made a flat dithered glare come out as pels alternating between two
  // means, which the 4 x 4 dither read as one of its own phases.
  ASSERT_TRUE(gfx::InitScreen(660, 440));
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 660, 440});
  Picture picture(768, 512, GlareBesideRamp(768, 512));
  const LONG sizes[][2] = {{256, 170}, {288, 192}, {384, 256}, {307, 205}, {400, 267}, {192, 128}, {154, 102}, {576, 384}, {640, 427}};
  const LONG places[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, 2}};
  for (const auto& size : sizes)
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " at " << place[0] << ", " << place[1]);
      RECTL into{place[0], place[1], place[0] + size[0], place[1] + size[1]};
      ASSERT_TRUE(WinDrawBitmap(screen, picture.bm, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE,
                                CLR_BLACK, DBM_STRETCH));
      const double worst = WorstBlockError(picture, place[0], place[1], size[0], size[1]);
      EXPECT_LE(worst, 6.0) << worst;
    }
  gfx::DestroyScreenPS(screen);
}
