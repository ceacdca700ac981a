// Copying and drawing bitmaps: colour tables, nearest colours, stretching,
// clipping and overlapping copies.
#include "gfx_helpers.h"
#include "graphics/colours.h"
#include "graphics/screen.h"


namespace {

// An 8-bit bitmap selected in its own memory space.
struct Canvas {
  // Declared before the bitmap and destroyed only after the destructor's body has run, so the
  // space still exists while the bitmap is deselected and deleted.
  MemorySpace space;
  HBITMAP bm;
  LONG w, h;
  Canvas(LONG width, LONG height, USHORT bits = 8) : w(width), h(height) {
    bm = MakeBlankBitmap(space.ps, USHORT(width), USHORT(height), bits);
    GpiSetBitmap(space.ps, bm);
  }
  ~Canvas() {
    // A bitmap still selected in a space cannot be deleted, so it is taken out first.
    GpiSetBitmap(space.ps, 0);
    GpiDeleteBitmap(bm);
  }
  std::vector<BYTE> Pels() { return Pels8(space.ps, w, h); }
  void Set(const std::vector<BYTE>& pels) { SetPels8(space.ps, w, h, pels); }
};

// Values start at 1, so a 0 in a target still means a pel that no copy reached.
std::vector<BYTE> Ramp(size_t n) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = BYTE(i + 1);
  return v;
}

// Target corners a and b come first, then source corners c and d. The upper right corners are
// exclusive: {0, 0}, {6, 4} covers 24 pels.
LONG Blit(HPS to, HPS from, POINTL a, POINTL b, POINTL c, POINTL d) {
  POINTL points[4] = {a, b, c, d};
  return GpiBitBlt(to, from, 4, points, ROP_SRCCOPY, BBO_IGNORE);
}

}  // namespace

TEST(Blit, SameDepthCopiesPelsAndColourTable) {
  Canvas source(6, 4), target(6, 4);
  InfoBlock info(6, 4, 8);
  // Each entry differs from the others (entry 200 is {200, 0, 55}), so a table that was lost or
  // shifted on the way shows in the comparison below.
  for (int i = 0; i < 256; ++i) info.colours()[i] = RGB{BYTE(i), 0, BYTE(255 - i)};
  std::vector<BYTE> rows(RowBytes(6, 8) * 4, 200);
  GpiSetBitmapBits(source.space.ps, 0, 4, rows.data(), info.get());
  ASSERT_EQ(Blit(target.space.ps, source.space.ps, {0, 0}, {6, 4}, {0, 0}, {6, 4}), GPI_OK);
  EXPECT_EQ(target.Pels(), std::vector<BYTE>(24, 200));
  InfoBlock out(6, 4, 8);
  // Asking for no rows, with no buffer, fills in only the header and the colour table. The 768
  // bytes compared next are 256 entries of 3 bytes.
  GpiQueryBitmapBits(target.space.ps, 0, 0, nullptr, out.get());
  EXPECT_EQ(std::memcmp(out.colours(), info.colours(), 768), 0);
}

TEST(Blit, OtherTablesTakeTheNearestColourOfTheTarget) {
  // A 4-bit picture with its default 16 colours onto an 8-bit bitmap with
  // the device table: each colour becomes the nearest device colour.
  Canvas source(16, 1, 4), target(16, 1);
  InfoBlock info(16, 1, 4);
  std::vector<BYTE> rows(8);
  // The left pel of a pair sits in the high four bits: i = 3 gives 0x67, pels 6 and 7. Pel x
  // therefore holds colour index x, and pels[x] below is the answer for colour x.
  for (int i = 0; i < 8; ++i) rows[i] = BYTE((2 * i) << 4 | (2 * i + 1));
  GpiSetBitmapBits(source.space.ps, 0, 1, rows.data(), nullptr);
  POINTL at{0, 0};
  ASSERT_TRUE(WinDrawBitmap(target.space.ps, source.bm, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL));
  std::vector<BYTE> pels = target.Pels();
  const RGB* device = gfx::DeviceTable();
  // Index 7 (pale grey 204) -> grey 206 (137); 8 (128 grey) -> grey 132
  // (128); 15 (white) -> 143, the first white of the table.
  EXPECT_EQ(pels[7], 137);
  EXPECT_EQ(pels[8], 128);
  EXPECT_EQ(pels[15], 143);
  EXPECT_EQ(pels[0], 0);
  EXPECT_EQ(device[pels[9]].bBlue, 255);  // pure blue stays pure blue
  EXPECT_EQ(device[pels[9]].bRed, 0);
}

TEST(Blit, TrueColourOntoIndexedAndBack) {
  Canvas rgb(2, 1, 24), indexed(2, 1);
  // Pels are stored blue, green, red, so 0, 0, 255 is red. The last two bytes pad the 6 bytes of
  // pels to a multiple of four.
  std::vector<BYTE> row = {0, 0, 255, 128, 128, 128, 0, 0};  // red, grey 128
  GpiSetBitmapBits(rgb.space.ps, 0, 1, row.data(), nullptr);
  ASSERT_EQ(Blit(indexed.space.ps, rgb.space.ps, {0, 0}, {2, 1}, {0, 0}, {2, 1}), GPI_OK);
  EXPECT_EQ(indexed.Pels(), (std::vector<BYTE>{224, 128}));
  Canvas back(2, 1, 24);
  ASSERT_EQ(Blit(back.space.ps, indexed.space.ps, {0, 0}, {2, 1}, {0, 0}, {2, 1}), GPI_OK);
  std::vector<BYTE> out(8);
  GpiQueryBitmapBits(back.space.ps, 0, 1, out.data(), nullptr);
  // The trip is not lossless: grey 128 became device entry 128, whose colour is grey 132, and that
  // is what comes back.
  EXPECT_EQ(out, (std::vector<BYTE>{0, 0, 255, 132, 132, 132, 0, 0}));
}

TEST(Blit, StretchTakesTheSourcePelUnderEachTargetCentre) {
  Canvas source(4, 2), big(8, 4), small(2, 1);
  source.Set({1, 2, 3, 4, 5, 6, 7, 8});
  // Target column 3 has its centre at 3.5 * 4 / 8 = 1.75, inside source column 1, hence value 2.
  // Rows double in the same way.
  Blit(big.space.ps, source.space.ps, {0, 0}, {8, 4}, {0, 0}, {4, 2});
  EXPECT_EQ(big.Pels(), (std::vector<BYTE>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,
                                          5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8}));
  Blit(small.space.ps, source.space.ps, {0, 0}, {2, 1}, {0, 0}, {4, 2});
  // Here the centres fall exactly on pel edges, and the higher pel wins: column 0 gives 0.5 * 4 /
  // 2 = 1, row 0 gives 0.5 * 2 / 1 = 1, and source (1,1) is 6.
  EXPECT_EQ(small.Pels(), (std::vector<BYTE>{6, 8}));
  // Three points: the source rectangle has the target's size.
  Canvas part(2, 1);
  // The third point is the source's lower left corner; with a 2 x 1 target the pels read are (1,1)
  // and (2,1).
  POINTL three[3] = {{0, 0}, {2, 1}, {1, 1}};
  GpiBitBlt(part.space.ps, source.space.ps, 3, three, ROP_SRCCOPY, BBO_IGNORE);
  EXPECT_EQ(part.Pels(), (std::vector<BYTE>{6, 7}));
}

TEST(Blit, ClipsToTargetAndSource) {
  Canvas source(3, 3), target(4, 4);
  // Pel (x, y) holds 3 * y + x + 1, so (1,2) is 8.
  source.Set(Ramp(9));
  // Target rectangle half outside the target, source half outside the source.
  Blit(target.space.ps, source.space.ps, {2, -1}, {5, 2}, {1, 1}, {4, 4});
  // Target (2,0) <- source (1,2) = 8, (3,0) <- (2,2) = 9; (x, 1) <- row 3,
  // outside the source: untouched.
  EXPECT_EQ(target.Pels(), (std::vector<BYTE>{0, 0, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Entirely outside: nothing, and still success.
  EXPECT_EQ(Blit(target.space.ps, source.space.ps, {-9, -9}, {-5, -5}, {0, 0}, {3, 3}), GPI_OK);
  POINTL far{1000000, -1000000};
  EXPECT_TRUE(WinDrawBitmap(target.space.ps, source.bm, nullptr, &far, 0, 0, DBM_NORMAL));
}

TEST(Blit, DrawBitmapNormalAndStretch) {
  Canvas source(3, 2), target(6, 4);
  source.Set(Ramp(6));
  // Part (1,0)-(3,2) of the source at (4,1): columns 4-5 of rows 1-2.
  RECTL part{1, 0, 3, 2};
  POINTL at{4, 1};
  WinDrawBitmap(target.space.ps, source.bm, &part, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
  std::vector<BYTE> expected(24, 0);
  // Indices are y * 6 + x. The source rows are 1 2 3 and 4 5 6, and the part leaves out column 0,
  // so 2 3 land in row 1 and 5 6 in row 2.
  expected[6 + 4] = 2, expected[6 + 5] = 3, expected[12 + 4] = 5, expected[12 + 5] = 6;
  EXPECT_EQ(target.Pels(), expected);
  RECTL into{0, 0, 6, 4};
  // With DBM_STRETCH the target argument is read as a whole rectangle, not just a point, hence the
  // cast. The stretch covers all 24 pels, so nothing of the first drawing remains.
  WinDrawBitmap(target.space.ps, source.bm, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE,
                CLR_BLACK, DBM_STRETCH);
  EXPECT_EQ(target.Pels(), (std::vector<BYTE>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,
                                             4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
}

TEST(Blit, OneBitPicturesTakeForegroundAndBackground) {
  Canvas mono(4, 1, 1), target(4, 1);
  // The leftmost pel is the top bit of the first byte; the row is padded to four bytes.
  std::vector<BYTE> row = {0xA0, 0, 0, 0};  // 1 0 1 0
  GpiSetBitmapBits(mono.space.ps, 0, 1, row.data(), nullptr);
  POINTL at{0, 0};
  WinDrawBitmap(target.space.ps, mono.bm, nullptr, &at, CLR_PALEGRAY, CLR_DARKGRAY, DBM_NORMAL);
  // Set bits take the first colour passed (pale grey, 137), clear bits the second (dark grey,
  // 128).
  EXPECT_EQ(target.Pels(), (std::vector<BYTE>{137, 128, 137, 128}));
  WinDrawBitmap(target.space.ps, mono.bm, nullptr, &at, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
  EXPECT_EQ(target.Pels(), (std::vector<BYTE>{143, 0, 143, 0}));
  // 99 is no colour index the call accepts, so it reports failure.
  EXPECT_FALSE(WinDrawBitmap(target.space.ps, mono.bm, nullptr, &at, 99, CLR_BLACK, DBM_NORMAL));
}

TEST(Blit, OverlappingCopyWithinOneSpaceActsAsMemmove) {
  ASSERT_TRUE(gfx::InitScreen(8, 2));
  HPS ps = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 8, 2});
  Canvas source(3, 1);
  source.Set({5, 6, 7});
  POINTL at{0, 0};
  WinDrawBitmap(ps, source.bm, nullptr, &at, 0, 0, DBM_NORMAL);
  // Right by one, overlapping: 5 6 7 -> 5 5 6 7.
  Blit(ps, ps, {1, 0}, {4, 1}, {0, 0}, {3, 1});
  const BYTE* pels = gfx::ScreenPels();
  // Copying pel by pel from the left would read back what it had just written and give 5 5 5 5.
  EXPECT_EQ(std::vector<BYTE>(pels, pels + 5), (std::vector<BYTE>{5, 5, 6, 7, 0}));
  // Left by one: 5 5 6 7 -> 5 6 7 7.
  Blit(ps, ps, {0, 0}, {3, 1}, {1, 0}, {4, 1});
  EXPECT_EQ(std::vector<BYTE>(pels, pels + 5), (std::vector<BYTE>{5, 6, 7, 7, 0}));
  // Up by one row, then tiling by doubling covers the row.
  Blit(ps, ps, {0, 1}, {4, 2}, {0, 0}, {4, 1});
  // The source is the four pels the previous copy wrote, so the order of these two calls matters.
  Blit(ps, ps, {4, 1}, {8, 2}, {0, 1}, {4, 2});
  EXPECT_EQ(std::vector<BYTE>(pels + 8, pels + 16), (std::vector<BYTE>{5, 6, 7, 7, 5, 6, 7, 7}));
  gfx::DestroyScreenPS(ps);
}

TEST(Blit, ScreenCaptureIntoMemory) {
  ASSERT_TRUE(gfx::InitScreen(10, 10));
  // A window whose lower-left corner is at (3, 2) on the screen.
  HPS ps = gfx::CreateScreenPS(POINTL{3, 2}, RECTL{3, 2, 8, 6});
  // These are in the space's own coordinates: (0,0) is screen (3,2), and the 5 x 4 rectangle fills
  // the clip exactly.
  RECTL all{0, 0, 5, 4}, corner{0, 0, 1, 1};
  WinFillRect(ps, &all, CLR_PALEGRAY);
  WinFillRect(ps, &corner, CLR_WHITE);
  Canvas capture(5, 4);
  ASSERT_EQ(Blit(capture.space.ps, ps, {0, 0}, {5, 4}, {0, 0}, {5, 4}), GPI_OK);
  std::vector<BYTE> expected(20, 137);
  // The single white pel marks the lower left corner, so a capture with a wrong origin or flipped
  // rows fails.
  expected[0] = 143;
  EXPECT_EQ(capture.Pels(), expected);
  gfx::DestroyScreenPS(ps);
}

TEST(Blit, OnlySourceCopyIsSupported) {
  Canvas a(2, 2), b(2, 2);
  POINTL points[4] = {{0, 0}, {2, 2}, {0, 0}, {2, 2}};
  EXPECT_EQ(GpiBitBlt(a.space.ps, b.space.ps, 4, points, 0x00F0, BBO_IGNORE), GPI_ERROR);
  // Two points give only the target rectangle and leave the source undefined, so the count is
  // refused even though the array holds four.
  EXPECT_EQ(GpiBitBlt(a.space.ps, b.space.ps, 2, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(a.space.ps, b.space.ps, 4, nullptr, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
}

TEST(Blit, ExtremeCoordinatesAreCutToTheSurface) {
  ASSERT_TRUE(gfx::InitScreen(4, 4));
  // The origin is not zero, so adding it to a coordinate of INT32_MAX no longer fits in 32 bits.
  HPS ps = gfx::CreateScreenPS(POINTL{2, 2}, RECTL{0, 0, 4, 4});
  Canvas source(2, 2);
  source.Set({1, 2, 3, 4});
  const LONG lo = INT32_MIN, hi = INT32_MAX;
  // Its width, hi - lo = 4294967295, does not fit in a LONG either.
  RECTL huge{lo, lo, hi, hi};
  EXPECT_TRUE(WinFillRect(ps, &huge, CLR_WHITE));
  EXPECT_TRUE(WinDrawBitmap(ps, source.bm, &huge, reinterpret_cast<PPOINTL>(&huge), 0, 0, DBM_STRETCH));
  POINTL corner{hi, hi};
  // The part keeps its full size here, so its right edge would be near 6.4 thousand million.
  EXPECT_TRUE(WinDrawBitmap(ps, source.bm, &huge, &corner, 0, 0, DBM_NORMAL));
  POINTL points[4] = {{lo, lo}, {hi, hi}, {lo, lo}, {hi, hi}};
  EXPECT_EQ(GpiBitBlt(ps, source.space.ps, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(GpiBitBlt(ps, ps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  GpiMove(ps, &points[0]);
  EXPECT_EQ(GpiLine(ps, &points[1]), GPI_OK);
  // The previous line ended at (hi, hi), so this one runs the full width of the range; the text
  // after it starts from the position it leaves, (lo, hi).
  POINTL edge{lo, hi};
  EXPECT_EQ(GpiLine(ps, &edge), GPI_OK);  // along the top of the coordinate range
  EXPECT_EQ(GpiCharString(ps, 3, const_cast<PCH>("abc")), GPI_OK);
  gfx::DestroyScreenPS(ps);
}
