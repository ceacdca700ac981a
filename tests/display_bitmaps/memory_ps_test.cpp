// Memory presentation spaces, bitmap copies and the registry of bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/memory_ps.h"
#include "display/palette.h"
#include "graphics/limits.h"
#include "platform/gpi.h"

namespace {

// Checks memory presentation spaces, bitmap copying and the fixed-size registry through which
// copies are later deleted. Picture builds a source bitmap with known bytes, CopyBitmap duplicates
// and records it, and Bits reads both back for comparison. The registry and the graphics limits
// are global, so each test starts and ends with them reset. Sources never enter the registry, so a
// test must delete them itself, while TearDown releases recorded copies. Counting the device
// contexts that can still be opened shows whether a call left one behind.
class MemoryPS : public testing::Test {
 protected:
  void SetUp() override {
    for (HBITMAP& entry : BitmapRegistry) entry = 0;
    gfx::Limits() = gfx::GraphicsLimits{};
  }
  void TearDown() override {
    for (HBITMAP entry : BitmapRegistry) ReleaseBitmap(entry);
    gfx::Limits() = gfx::GraphicsLimits{};
  }

  // A bitmap made outside the library, deselected.
  static HBITMAP Picture(USHORT cx, USHORT cy, USHORT bits, BYTE fill) {
    HDC dc = 0;
    HPS ps = 0;
    EXPECT_EQ(OpenMemoryPS(&dc, &ps), 1);
    BITMAPINFOHEADER h{12, cx, cy, 1, bits};
    HBITMAP bm = GpiCreateBitmap(ps, &h, 0, nullptr, nullptr);
    GpiSetBitmap(ps, bm);
    // Rows are padded to 32 bits: 17 pels at 4 bits are 68 bits, and (68 + 31) / 32 * 4 gives 12
    // bytes.
    std::vector<BYTE> rows(size_t((cx * bits + 31) / 32 * 4) * cy);
    // A period of 251 keeps rows from looking alike: with 320-byte rows and fill 3, row 0 starts
    // with 3 and row 1 with 3 + 320 % 251 = 72.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = BYTE(fill + i % 251);
    GpiSetBitmapBits(ps, 0, cy, rows.data(), nullptr);
    CloseMemoryPS(0, ps, dc);
    return bm;
  }

  static std::vector<BYTE> Bits(HBITMAP bm) {
    HDC dc = 0;
    HPS ps = 0;
    OpenMemoryPS(&dc, &ps);
    // Zero means that nothing was selected before and that the call succeeded. A bitmap still
    // selected in another space would give an error instead.
    EXPECT_EQ(GpiSetBitmap(ps, bm), 0u);
    BITMAPINFOHEADER h{};
    GpiQueryBitmapParameters(bm, &h);
    std::vector<BYTE> rows(size_t((h.cx * h.cBitCount + 31) / 32 * 4) * h.cy);
    // Room for the 12-byte header and 256 three-byte colours. It starts zeroed, so entries a
    // shallower bitmap does not fill compare equal.
    std::vector<BYTE> info(12 + 768);
    reinterpret_cast<PBITMAPINFOHEADER>(info.data())->cBitCount = h.cBitCount;
    GpiQueryBitmapBits(ps, 0, h.cy, rows.data(), reinterpret_cast<PBITMAPINFO>(info.data()));
    // The colour table follows the pels, so comparing two results compares both.
    rows.insert(rows.end(), info.begin() + 12, info.end());
    CloseMemoryPS(0, ps, dc);
    return rows;
  }

  // How many more device contexts can be opened now.
  static int FreeDeviceContexts() {
    std::vector<HDC> held;
    PSZ data[3] = {nullptr, "DISPLAY", nullptr};
    // Opens contexts until one is refused; the cap of 10000 ends the loop if no limit applies.
    for (HDC dc; held.size() < 10000 && (dc = DevOpenDC(0, OD_MEMORY, "*", 3, data, 0)) != 0;)
      held.push_back(dc);
    for (HDC dc : held) DevCloseDC(dc);
    return int(held.size());
  }

  static int Recorded() {
    int n = 0;
    for (HBITMAP entry : BitmapRegistry) n += entry != 0;
    return n;
  }
};

}  // namespace

TEST_F(MemoryPS, OpenAndCloseLeaveNothingOpen) {
  int before = FreeDeviceContexts();
  HDC dc = 0;
  HPS ps = 0;
  ASSERT_EQ(OpenMemoryPS(&dc, &ps), 1);
  EXPECT_NE(dc, 0u);
  EXPECT_NE(ps, 0u);
  EXPECT_EQ(FreeDeviceContexts(), before - 1);
  EXPECT_EQ(CloseMemoryPS(0, ps, dc), 1);
  EXPECT_EQ(FreeDeviceContexts(), before);
  EXPECT_EQ(CloseMemoryPS(0, 0, 0), 1);

  // With no context available the call must fail before it writes its outputs, which the marker
  // values 77 and 78 reveal.
  gfx::Limits().deviceContexts = 0;
  HDC untouchedDC = 77;
  HPS untouchedPS = 78;
  EXPECT_EQ(OpenMemoryPS(&untouchedDC, &untouchedPS), 0);
  EXPECT_EQ(untouchedDC, 77u);
  EXPECT_EQ(untouchedPS, 78u);
}

TEST_F(MemoryPS, CopyKeepsSizeAndPelsAndLeavesTheSourceDeselected) {
  HBITMAP source = Picture(320, 240, 8, 3);
  HBITMAP copy = CopyBitmap(42, source);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(LibraryAnchorBlock, 42u);
  BITMAPINFOHEADER h{};
  ASSERT_TRUE(GpiQueryBitmapParameters(copy, &h));
  EXPECT_EQ(h.cx, 320);
  EXPECT_EQ(h.cy, 240);
  EXPECT_EQ(h.cPlanes, 1);
  EXPECT_EQ(h.cBitCount, 8);
  EXPECT_EQ(Bits(copy), Bits(source));  // Bits() also shows both are deselected
  EXPECT_EQ(BitmapRegistry[0], copy);
  EXPECT_EQ(Recorded(), 1);
  // GPI refuses to delete a selected bitmap, so success also shows that the source is free.
  EXPECT_TRUE(GpiDeleteBitmap(source));
}

TEST_F(MemoryPS, ANewEightBitBitmapShowsTheStandardPalette) {
  HBITMAP bm = Picture(4, 2, 8, 0);
  std::vector<BYTE> bits = Bits(bm);
  ASSERT_EQ(bits.size(), 8u + 768u);
  EXPECT_EQ(std::memcmp(bits.data() + 8, StandardPalette, 768), 0);
  GpiDeleteBitmap(bm);
}

TEST_F(MemoryPS, CopiesOfEveryDepthLookLikeTheirSource) {
  for (USHORT bits : {1, 4, 24}) {
    SCOPED_TRACE(bits);
    HBITMAP source = Picture(17, 3, bits, 100);
    HBITMAP copy = CopyBitmap(0, source);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Bits(copy), Bits(source));
    ReleaseBitmap(copy);
    GpiDeleteBitmap(source);
  }
}

TEST_F(MemoryPS, CopyOfNothingGivesNothing) {
  HBITMAP stale = Picture(4, 4, 8, 0);
  GpiDeleteBitmap(stale);
  HBITMAP selected = Picture(4, 4, 8, 0);
  HDC dc = 0;
  HPS ps = 0;
  OpenMemoryPS(&dc, &ps);
  GpiSetBitmap(ps, selected);
  // Counted after the space above was opened, so the context it holds is already left out.
  int before = FreeDeviceContexts();
  for (HBITMAP bad : {HBITMAP(0), stale, selected}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(CopyBitmap(0, bad), 0u);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(FreeDeviceContexts(), before);
  }
  CloseMemoryPS(selected, ps, dc);
}

TEST_F(MemoryPS, CopyFailsCleanlyWhenASpaceOrTheBitmapCannotBeMade) {
  HBITMAP source = Picture(8, 8, 8, 0);
  // Room for the source's space only; then room for the spaces but not for
  // the copy's pels.
  for (int step = 0; step < 2; ++step) {
    // Step 1 allows 74 bytes in total: the source's 8 x 8 pels hold 64, and the remaining 10
    // cannot take another 64.
    SCOPED_TRACE(step);
    int before = FreeDeviceContexts();
    if (step == 0) gfx::Limits().deviceContexts = 1;
    else gfx::Limits().bitmapBytes = 64 + 10;
    EXPECT_EQ(CopyBitmap(0, source), 0u);
    EXPECT_EQ(Recorded(), 0);
    // The limits must go back before counting, or the count itself would be capped by them.
    gfx::Limits() = gfx::GraphicsLimits{};
    EXPECT_EQ(FreeDeviceContexts(), before);
    HDC dc = 0;
    HPS ps = 0;
    OpenMemoryPS(&dc, &ps);
    EXPECT_EQ(GpiSetBitmap(ps, source), 0u);  // not left selected anywhere
    CloseMemoryPS(0, ps, dc);
  }
  GpiDeleteBitmap(source);
}

TEST_F(MemoryPS, TheSeventeenthBitmapIsNotRecorded) {
  HBITMAP source = Picture(2, 2, 8, 0);
  HBITMAP copies[17];
  // Sixteen copies fill the registry in order. The last is still made and returned, but it belongs
  // to the caller alone.
  for (HBITMAP& c : copies) c = CopyBitmap(0, source);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BitmapRegistry[i], copies[i]);
  ASSERT_NE(copies[16], 0u);
  ReleaseBitmap(copies[16]);  // not recorded: not deleted
  BITMAPINFOHEADER h{};
  EXPECT_TRUE(GpiQueryBitmapParameters(copies[16], &h));

  ReleaseBitmap(copies[5]);
  EXPECT_EQ(BitmapRegistry[5], 0u);
  EXPECT_FALSE(GpiQueryBitmapParameters(copies[5], &h));
  HBITMAP next = CopyBitmap(0, source);
  // A new copy takes the slot that was freed, not one at the end.
  EXPECT_EQ(BitmapRegistry[5], next);
  GpiDeleteBitmap(copies[16]);
  GpiDeleteBitmap(source);
}

TEST_F(MemoryPS, ReleaseTwiceDeletesOnceAndForgetKeepsTheBitmap) {
  HBITMAP source = Picture(2, 2, 8, 0);
  HBITMAP a = CopyBitmap(0, source);
  HBITMAP b = CopyBitmap(0, source);
  EXPECT_EQ(ReleaseBitmap(a), 1);
  // The first release cleared the entry, so this one finds nothing to delete and still reports 1.
  EXPECT_EQ(ReleaseBitmap(a), 1);
  EXPECT_EQ(ReleaseBitmap(source), 1);  // never recorded: left alone
  BITMAPINFOHEADER h{};
  EXPECT_TRUE(GpiQueryBitmapParameters(source, &h));
  EXPECT_EQ(BitmapRegistry[1], b);

  ForgetBitmap(b);
  EXPECT_EQ(Recorded(), 0);
  EXPECT_TRUE(GpiQueryBitmapParameters(b, &h));
  // Once forgotten, a bitmap is unknown to ReleaseBitmap, so its holder has to delete it with
  // GpiDeleteBitmap.
  ReleaseBitmap(b);
  EXPECT_TRUE(GpiQueryBitmapParameters(b, &h));
  RecordBitmap(0);
  EXPECT_EQ(Recorded(), 0);
  GpiDeleteBitmap(b);
  GpiDeleteBitmap(source);
}
