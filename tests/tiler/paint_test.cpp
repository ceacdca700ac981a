// The painters: the tiled background by doubling, the empty background, the
// stacking order on screen, the gallery's cells and frame-only repaints.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "bitmap_maker.h"
#include "board.h"
#include "gallery_grid.h"
#include "call_log.h"
#include "display/memory_ps.h"
#include "painters.h"
#include "tiler_state.h"
#include "tiler_test_support.h"
#include "tiling.h"
#include "window.h"

namespace {

using tilertest::Calls;

// A pattern with no period shorter than the bitmap.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 31 + x * y) % 251); }

// An 8-bit picture of w x h whose every pel is pel.
HBITMAP Plain(int w, int h, uint8_t pel) {
  // The generator ignores its coordinates, so the bitmap is one flat colour. The caller owns the
  // handle and deletes it once the test is done.
  return testenv::MakePelBitmap(tilertest::AnchorBlock(), w, h, [pel](int, int) { return pel; });
}

// A memory presentation space with a bitmap of w x h selected, as a target.
struct Canvas {
  HDC dc = 0;
  HPS ps = 0;
  HBITMAP bitmap = 0;
  // The anchor block goes into LibraryAnchorBlock before OpenMemoryPS, as in the kept-thumbnail
  // test below. The bitmap is then selected, so drawing into ps lands in its pels.
  Canvas(int w, int h) {
    LibraryAnchorBlock = tilertest::AnchorBlock();
    OpenMemoryPS(&dc, &ps);
    bitmap = testenv::MakeBlankBitmap(testenv::MemorySpace(tilertest::AnchorBlock()).ps, w, h, 8);
    GpiSetBitmap(ps, bitmap);
  }
  // The bitmap is handed over together with the space and its device context. Where the bitmap
  // belongs to the board instead, the kept-thumbnail test passes 0 in this place.
  ~Canvas() { CloseMemoryPS(bitmap, ps, dc); }
  std::vector<uint8_t> Pels() {
    // A bitmap can be selected into one presentation space at a time, so it is taken out of ps
    // while its pels are read. Selecting it again afterwards leaves the canvas ready for more
    // drawing.
    GpiSetBitmap(ps, 0);
    std::vector<uint8_t> pels = tilertest::BitmapPels(bitmap);
    GpiSetBitmap(ps, bitmap);
    return pels;
  }
};

// The background drawn one tile at a time, as the rows and columns run.
std::vector<uint8_t> TiledOneByOne(HBITMAP tile, LONG w, LONG h, LONG width, LONG height) {
  Canvas canvas(width, height);
  // Tiles start in the lower left corner, and those that reach past the right or top edge are
  // clipped by the bitmap. For 37 x 23 in 100 x 61 the corners are x = 0, 37, 74 and y = 0, 23,
  // 46, which makes nine draws.
  for (LONG y = 0; y < height; y += h)
    for (LONG x = 0; x < width; x += w) {
      POINTL corner = {x, y};
      // With DBM_NORMAL the destination is just the lower left corner, so a single POINTL is
      // enough. The two colours matter for one-bit bitmaps.
      WinDrawBitmap(canvas.ps, tile, nullptr, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
    }
  return canvas.Pels();
}

class PaintTest : public ::testing::Test {
 protected:
  // The tests work on the global Tiler, so it is reset before and after each one; otherwise
  // pictures, mode or selection would leak into the next test.
  void SetUp() override { tilertest::ResetTiler(); }
  void TearDown() override { tilertest::ResetTiler(); }
};

TEST_F(PaintTest, TilingByDoublingGivesThePelsOfEveryTileDrawnAlone) {
  struct Case {
    // The draws are one for the first tile, one per doubling across, one per doubling up, and one
    // copy to the target. For 37 x 23 in 100 x 61: 37, 74, 148 is two doublings, 23, 46, 92 is two
    // more, so 1 + 2 + 2 + 1 = 6. For 1 x 1 in 33 x 17 it is 1 + 6 + 5 + 1 = 13.
    LONG w, h, width, height, draws;
  } cases[] = {
      {100, 100, GalleryWidth, GalleryHeight, 8},  // 36 tiles: one draw, 4 + 2 doublings, one copy to the target
      {37, 23, 100, 61, 6},
      {64, 64, 64, 64, 2},
      {200, 150, 50, 40, 2},    // a tile larger than the area
      {1, 1, 33, 17, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.width << "x" << c.height);
    const HBITMAP tile = testenv::MakePelBitmap(tilertest::AnchorBlock(), c.w, c.h, Pattern);
    const std::vector<uint8_t> expected = TiledOneByOne(tile, c.w, c.h, c.width, c.height);
    Canvas canvas(c.width, c.height);
    // The counters are cleared after the reference picture is drawn, so that its many single draws
    // do not enter the count.
    tilertest::ClearCalls();
    DrawTiledBackground(canvas.ps, tile, c.w, c.h, c.width, c.height);
    // The sum is checked, which leaves open how the work is split between the two calls.
    EXPECT_EQ(Calls.drawBitmap + Calls.bitBlt, c.draws);
    EXPECT_EQ(tilertest::FirstDifference(canvas.Pels(), expected, c.width), "");
    GpiDeleteBitmap(tile);
  }
}

TEST_F(PaintTest, ATinyTileOverAFullHdScreenTakesTwentyFourDraws) {
  const HBITMAP tile = Plain(1, 1, 77);
  // One pel drawn the plain way tells which value the tile's colour has on an 8-bit canvas, so the
  // comparison below does not assume that 77 comes out as 77.
  const std::vector<uint8_t> single = TiledOneByOne(tile, 1, 1, 1, 1);
  Canvas canvas(1920, 1080);
  tilertest::ClearCalls();
  DrawTiledBackground(canvas.ps, tile, 1, 1, 1920, 1080);
  // Ten doublings reach 1024, short of both 1920 and 1080, and the eleventh reaches 2048. That
  // gives eleven across and eleven up, between the first draw and the final copy.
  EXPECT_EQ(Calls.drawBitmap + Calls.bitBlt, 1 + 11 + 11 + 1);
  const std::vector<uint8_t> pels = canvas.Pels();
  EXPECT_EQ(pels, std::vector<uint8_t>(1920 * 1080, single[0]));
  GpiDeleteBitmap(tile);
}

TEST_F(PaintTest, PlayShowsTheTiledBackgroundAndThePicturesInStackingOrder) {
  const HBITMAP tilePicture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 100, 100, Pattern);
  const HBITMAP red = Plain(50, 40, 200);
  const HBITMAP blue = Plain(50, 40, 30);
  tilertest::TakeIn(tilePicture);  // slot 0, the tile
  tilertest::TakeIn(red);          // slot 1
  tilertest::TakeIn(blue);         // slot 2
  ImageBoard& board = Tiler.board;
  board.tile = 0;
  board.slots[0].place = RECTL{250, 230, 350, 330};  // a tile is never drawn on top
  // The two pictures overlap in x 320 to 350 and y 120 to 140, so the result depends on the order
  // in which they are drawn. The lower slot number is in front.
  board.slots[1].place = RECTL{300, 100, 350, 140};
  board.slots[2].place = RECTL{320, 120, 370, 160};  // behind slot 1
  Tiler.mode = Play;
  tilertest::ClearCalls();
  tilertest::PaintNow();
  // The background costs eight draws, as for the same sizes in the doubling test, and the two
  // pictures add one each. The tile's own slot adds none.
  EXPECT_EQ(Calls.drawBitmap + Calls.bitBlt, 8 + 2);
  EXPECT_EQ(board.slots[0].place.xRight, 100) << "the tile stands at (0, 0, w, h)";

  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
  ASSERT_EQ(width, GalleryWidth);
  ASSERT_EQ(height, GalleryHeight);
  std::vector<uint8_t> expected = TiledOneByOne(board.slots[0].bitmap, 100, 100, width, height);
  auto at = [&](std::vector<uint8_t>& pels, int x, int y) -> uint8_t& { return pels[y * width + x]; };
  // The colours are read from the board's copies and not from the values given to Plain, because
  // the copies are what the painter draws.
  const uint8_t redPel = tilertest::BitmapPels(board.slots[1].bitmap)[0];
  const uint8_t bluePel = tilertest::BitmapPels(board.slots[2].bitmap)[0];
  // The expected picture is built from back to front like the screen: slot 2 first, then slot 1
  // over it.
  for (int y = 120; y < 160; ++y)
    for (int x = 320; x < 370; ++x) at(expected, x, y) = bluePel;
  for (int y = 100; y < 140; ++y)
    for (int x = 300; x < 350; ++x) at(expected, x, y) = redPel;  // the front picture last
  EXPECT_EQ(tilertest::FirstDifference(shown, expected, width), "");
  for (HBITMAP b : {tilePicture, red, blue}) GpiDeleteBitmap(b);
}

TEST_F(PaintTest, AnEmptyTileSlotShowsTheEmptyBackground) {
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 20, 20, Pattern);
  tilertest::TakeIn(picture);
  Tiler.mode = Play;
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> withoutTile = tilertest::WindowPels(Tiler.client, &width, &height);

  // The first paint, with no tile chosen, is the reference. A tile number whose slot has no bitmap
  // must lead to the same pels.
  Tiler.board.tile = 5;  // names an empty slot, as after deleting the tile picture
  tilertest::PaintNow();
  EXPECT_EQ(tilertest::WindowPels(Tiler.client, &width, &height), withoutTile);
  EXPECT_EQ(Tiler.board.tile, 5) << "the tile itself is left as it was";

  // Pels are indexed as y * width + x with row 0 at the bottom. The point (100, 200) lies on the
  // plain ground, clear of the groove, the label and the 20 x 20 picture.
  const uint8_t pale = withoutTile[200 * GalleryWidth + 100];
  EXPECT_NE(withoutTile[4 * GalleryWidth + 100], pale) << "the groove's outer frame";
  EXPECT_NE(withoutTile[6 * GalleryWidth + 100], pale) << "the groove's inner frame";
  // The colours found in a 68 x 16 block are collected as a set, so the check does not depend on
  // the exact shape of the letters.
  std::set<uint8_t> label;
  for (int y = 184; y < 200; ++y)
    for (int x = 372; x < 440; ++x) label.insert(withoutTile[y * GalleryWidth + x]);
  EXPECT_GE(label.size(), 3u) << "the engraved label near the centre: pale grey, white and dark grey";
  GpiDeleteBitmap(picture);
}

// The pels on the outline of slot j's frame.
std::set<int> FramePels(SHORT j) {
  // The outline is returned as indexes into the window's pels, which hold only while the client
  // area is GalleryWidth wide. Both ends of the edges are included, and the set absorbs the
  // corners, which are met twice: 2 * 163 + 2 * 123 - 4 = 568 pels.
  const POINTL o = CellOrigin(j);
  std::set<int> pels;
  for (LONG x = o.x + FrameInset; x <= o.x + FrameRight; ++x) {
    pels.insert((o.y + FrameInset) * GalleryWidth + x);
    pels.insert((o.y + FrameTop) * GalleryWidth + x);
  }
  for (LONG y = o.y + FrameInset; y <= o.y + FrameTop; ++y) {
    pels.insert(y * GalleryWidth + o.x + FrameInset);
    pels.insert(y * GalleryWidth + o.x + FrameRight);
  }
  return pels;
}

// Some pels of the gallery-sized window changed, all of them among allowed.
void ExpectChangesOnlyOn(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                         const std::set<int>& allowed) {
  int changed = 0;
  // The index runs over after, so before must hold at least as many pels: both captures have to
  // come from a window of the same size.
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      ++changed;
      EXPECT_TRUE(allowed.count(static_cast<int>(i))) << "pel " << i % GalleryWidth << "," << i / GalleryWidth;
    }
  // Without this a paint that changed nothing at all would pass.
  EXPECT_GT(changed, 0);
}

TEST_F(PaintTest, AGalleryClickRepaintsOnlyTheTwoSelectionFrames) {
  const HBITMAP picture = Plain(320, 240, 200);
  tilertest::TakeIn(picture);
  tilertest::TakeIn(picture);
  // This paint uses up any full repaint still pending. With one outstanding, the clicks would not
  // be narrowed to the frames, as the next test shows.
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> before = tilertest::WindowPels(Tiler.client, &width, &height);

  const POINTL cell0 = CellOrigin(0);
  // A 320 x 240 picture is halved to 160 x 120 and covers 4 to 164 by 4 to 124 in its cell, so the
  // point (80, 60) is the middle of the thumbnail.
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(cell0.x + 80, cell0.y + 60), 0);
  tilertest::PaintNow();
  const POINTL cell1 = CellOrigin(1);
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(cell1.x + 80, cell1.y + 60), 0);
  // The click sets frameOnly and the paint that follows clears it, so the narrowing lasts for that
  // one paint.
  EXPECT_EQ(Tiler.frameOnly, 1);
  tilertest::PaintNow();
  EXPECT_EQ(Tiler.frameOnly, 0);
  EXPECT_EQ(Tiler.board.selected, 1);
  EXPECT_EQ(Tiler.board.previous, 0);
  const std::vector<uint8_t> after = tilertest::WindowPels(Tiler.client, &width, &height);

  // Moving the selection touches two outlines: the old one is raised again and the new one is
  // sunken. Changes inside the cells or between them fail the test.
  std::set<int> frames = FramePels(0);
  const std::set<int> second = FramePels(1);
  frames.insert(second.begin(), second.end());
  ExpectChangesOnlyOn(before, after, frames);
  const LONG y0 = cell1.y + FrameInset;
  EXPECT_NE(after[y0 * GalleryWidth + cell1.x + 80], before[y0 * GalleryWidth + cell1.x + 80]) << "cell 1 is sunken now";
  GpiDeleteBitmap(picture);
}

TEST_F(PaintTest, AFullRepaintAskedForBeforeAClickIsNotCutToTheFrames) {
  // Painting first leaves nothing pending, so the Repaint below is the one full request that the
  // click meets.
  tilertest::PaintNow();
  const HBITMAP picture = Plain(100, 50, 200);
  tilertest::TakeIn(picture);
  Repaint();  // as the clipboard poll does after taking a picture in
  // The point lies in cell 14, which starts at (672, 0) and holds no picture.
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(700, 50), 0);
  EXPECT_EQ(Tiler.frameOnly, 0);
  tilertest::ClearCalls();
  WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
  // The board holds one picture, hence one draw. Had the click cut the paint down to the frames,
  // the new thumbnail would be missing.
  EXPECT_EQ(Calls.drawBitmap, 1) << "the new picture's thumbnail is drawn";
  GpiDeleteBitmap(picture);
}

// Pictures of one colour, from smaller than the box to the largest sides:
// each thumbnail fills its rectangle inside its cell's box with the picture's
// colour (the mean of its pels), and no pel of that colour stands anywhere
// else in the window.
TEST_F(PaintTest, ThumbnailsOfEverySizeAreStretchedIntoTheirCells) {
  // The pictures go into the slots in this order, so a slot number is also an index into cases.
  // The colours must differ from one another, since each is searched for in the whole window.
  struct Case {
    LONG w, h;
    uint8_t pel;
  } cases[] = {
      {320, 240, 200}, {100, 50, 30}, {2600, 1950, 75}, {3000, 2000, 90}, {4000, 3000, 101},
      {32767, 40, 160}, {40, 32767, 230},
  };
  std::vector<HBITMAP> pictures;
  for (const Case& c : cases) {
    pictures.push_back(Plain(c.w, c.h, c.pel));
    tilertest::TakeIn(pictures.back());
  }
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
  for (SHORT slot = 0; slot < static_cast<SHORT>(std::size(cases)); ++slot) {
    const Case& c = cases[slot];
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const uint8_t pel = tilertest::BitmapPels(Tiler.board.slots[slot].bitmap)[0];
    const POINTL o = CellOrigin(slot);
    const RECTL r = ThumbnailRect(static_cast<ULONG>(c.w), static_cast<ULONG>(c.h), o);
    EXPECT_GE(r.xLeft, o.x + ThumbnailInset);
    EXPECT_GE(r.yBottom, o.y + ThumbnailInset);
    EXPECT_LE(r.xRight, o.x + ThumbnailInset + ThumbnailWidth);
    EXPECT_LE(r.yTop, o.y + ThumbnailInset + ThumbnailHeight);
    int inside = 0;
    int outside = 0;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        // The rectangle's left and bottom edges belong to it, its right and top edges do not.
        const bool in = x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
        const bool match = shown[static_cast<size_t>(y * width + x)] == pel;
        inside += in && match;
        outside += !in && match;
      }
    // This guards the next comparison, which an empty rectangle would satisfy with 0 == 0.
    EXPECT_GT(inside, 0) << "the picture shows in its cell";
    // Sides that shrink below one pel are kept at one: 32767 x 40 gives 160 x 1, so 160 pels, and
    // 40 x 32767 gives 1 x 120, so 120 pels.
    EXPECT_EQ(inside, (r.xRight - r.xLeft) * (r.yTop - r.yBottom));
    EXPECT_EQ(outside, 0);
  }
  // Slot 1 holds the 100 x 50 picture. Its place has the picture's full width, not the
  // thumbnail's, and starts at x = 16, so the right edge is 116.
  EXPECT_EQ(Tiler.board.slots[1].place.xRight, 116) << "a first gallery paint gives the initial place";
  for (HBITMAP b : pictures) GpiDeleteBitmap(b);
}

// The picture of every slot stretched straight onto the window at its
// thumbnail's place, as a gallery paint without kept thumbnails draws it.
std::vector<uint8_t> StretchedStraight(LONG* width, LONG* height) {
  // This draws over the live window. Frames and labels stay from the last paint, so the result can
  // be compared over the whole client area, but the caller must have read its own capture first.
  const HPS window = WinGetPS(Tiler.client);
  for (SHORT j = 0; j < BoardSlots; ++j) {
    const HBITMAP bitmap = Tiler.board.slots[j].bitmap;
    LONG w = 0, h = 0;
    if (bitmap == 0 || !QueryBitmapSize(bitmap, &w, &h)) continue;
    RECTL r = ThumbnailRect(static_cast<ULONG>(w), static_cast<ULONG>(h), CellOrigin(j));
    // With DBM_STRETCH the destination is read as two points, the lower left and the upper right
    // corner, which is how a RECTL is laid out; hence the cast.
    WinDrawBitmap(window, bitmap, nullptr, reinterpret_cast<PPOINTL>(&r), CLR_WHITE, CLR_BLACK, DBM_STRETCH);
  }
  WinReleasePS(window);
  return tilertest::WindowPels(Tiler.client, width, height);
}

// Kept thumbnails give the pels of the picture stretched there, wherever the
// window stands (the shrink's dither follows the place on the screen), on
// the paint that makes them and on every paint after it.
TEST_F(PaintTest, KeptThumbnailsShowThePelsOfThePictureStretchedThere) {
  const HAB hab = tilertest::AnchorBlock();
  // The sizes cover different factors: 100 x 50 is not shrunk, 161 x 121 is just too large for the
  // box and becomes 80 x 60, and 3000 x 2000 is divided by 19. The last picture has one bit per
  // pel and so takes its colours from the draw call.
  const std::vector<HBITMAP> pictures = {
      testenv::MakePelBitmap(hab, 1632, 1224, Pattern),
      testenv::MakePelBitmap(hab, 500, 377, Pattern),
      testenv::MakePelBitmap(hab, 161, 121, Pattern),
      testenv::MakePelBitmap(hab, 100, 50, Pattern),
      testenv::MakePelBitmap(hab, 3000, 2000, Pattern),
      testenv::MakeBlankBitmap(testenv::MemorySpace(hab).ps, 333, 250, 1),
  };
  for (HBITMAP b : pictures) tilertest::TakeIn(b);
  // The last position repeats the first, so a return to an earlier place after several moves is
  // covered too.
  for (const POINTL at : {POINTL{100, 100}, POINTL{101, 100}, POINTL{102, 103}, POINTL{103, 101}, POINTL{100, 100}}) {
    SCOPED_TRACE(testing::Message() << "frame at " << at.x << "," << at.y);
    // SWP_MOVE alone leaves the size as it is; the two zeros are ignored.
    WinSetWindowPos(Tiler.frame, HWND_TOP, static_cast<SHORT>(at.x), static_cast<SHORT>(at.y), 0, 0, SWP_MOVE);
    for (int paint = 0; paint < 2; ++paint) {
      tilertest::PaintNow();
      LONG width = 0, height = 0;
      const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
      EXPECT_EQ(tilertest::FirstDifference(shown, StretchedStraight(&width, &height), width), "") << "paint " << paint;
    }
  }
  for (HBITMAP b : pictures) GpiDeleteBitmap(b);
}

// A slot's thumbnail is made once and kept until the slot's picture leaves
// it: pels changed in the board's copy behind its back do not show, the
// next picture taken into the slot does.
TEST_F(PaintTest, AThumbnailIsKeptUntilItsPictureLeavesTheSlot) {
  const HBITMAP first = Plain(320, 240, 200);
  const HBITMAP other = Plain(320, 240, 30);
  tilertest::TakeIn(first);
  const POINTL o = CellOrigin(0);
  // Paints, then reads the pel in the middle of cell 0, which a 320 x 240 picture's thumbnail
  // covers.
  auto shownAtCentre = [&] {
    tilertest::PaintNow();
    LONG width = 0, height = 0;
    return tilertest::WindowPels(Tiler.client, &width, &height)[static_cast<size_t>((o.y + 60) * width + o.x + 80)];
  };
  const uint8_t firstPel = shownAtCentre();
  ASSERT_EQ(firstPel, tilertest::BitmapPels(Tiler.board.slots[0].bitmap)[0]);
  {
    HDC dc = 0;
    HPS copy = 0;
    LibraryAnchorBlock = tilertest::AnchorBlock();
    ASSERT_TRUE(OpenMemoryPS(&dc, &copy));
    GpiSetBitmap(copy, Tiler.board.slots[0].bitmap);
    RECTL all = {0, 0, 320, 240};
    WinFillRect(copy, &all, CLR_BLACK);  // the copy's pels changed behind the board's back
    // The 0 keeps the bitmap out of the clean-up: it still belongs to slot 0, and the next paint
    // must find it there.
    CloseMemoryPS(0, copy, dc);
  }
  EXPECT_EQ(shownAtCentre(), firstPel) << "the kept thumbnail";
  // The first picture took slot 0, so the next fourteen fill slots 1 to 14 and the fifteenth
  // replaces slot 0. One fewer would leave the old picture in place.
  for (SHORT s = 1; s <= BoardSlots; ++s) tilertest::TakeIn(other);  // the ring reaches slot 0 again
  EXPECT_NE(shownAtCentre(), firstPel) << "the new picture's thumbnail";
  for (HBITMAP b : {first, other}) GpiDeleteBitmap(b);
}

TEST_F(PaintTest, AnEmptyGalleryShowsFifteenRaisedFramesEachWithTheLabel) {
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
  auto at = [&](LONG x, LONG y) { return shown[y * GalleryWidth + x]; };
  // The three reference colours come from the window itself: the ground outside the first frame,
  // then cell 0's top edge and bottom edge.
  const uint8_t pale = at(1, 1);
  const uint8_t light = at(CellOrigin(0).x + 80, CellOrigin(0).y + FrameTop);
  const uint8_t dark = at(CellOrigin(0).x + 80, CellOrigin(0).y + FrameInset);
  // If two of the colours were equal, the edge checks below could not tell a raised frame from a
  // sunken one or from the ground.
  EXPECT_EQ(std::set<uint8_t>({pale, light, dark}).size(), 3u);
  for (SHORT j = 0; j < BoardSlots; ++j) {
    SCOPED_TRACE(j);
    const POINTL o = CellOrigin(j);
    EXPECT_EQ(at(o.x + 80, o.y + FrameTop), light) << "top edge";
    EXPECT_EQ(at(o.x + FrameInset, o.y + 60), light) << "left edge";
    EXPECT_EQ(at(o.x + 80, o.y + FrameInset), dark) << "bottom edge";
    EXPECT_EQ(at(o.x + FrameRight, o.y + 60), dark) << "right edge";
    EXPECT_EQ(at(o.x + 20, o.y + 100), pale) << "inside the box";
    std::set<uint8_t> label;
    // The block starts two pels left of the label and ends well inside the frame, so the light and
    // dark pels found in it come from the engraving.
    for (LONG y = o.y + LabelY; y < o.y + LabelY + 18; ++y)
      for (LONG x = o.x + LabelX - 2; x < o.x + LabelX + 66; ++x) label.insert(at(x, y));
    EXPECT_EQ(label, std::set<uint8_t>({pale, light, dark})) << "the engraved label";
  }
}

TEST_F(PaintTest, AClickOutsideEveryCellRaisesOnlyTheOldSelection) {
  const HBITMAP picture = Plain(320, 240, 200);
  tilertest::TakeIn(picture);
  tilertest::TakeIn(picture);
  tilertest::PaintNow();
  const POINTL cell1 = CellOrigin(1);
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(cell1.x + 80, cell1.y + 60), 0);
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  // Captured while cell 1 is selected, so the comparison shows just what losing the selection
  // changes.
  const std::vector<uint8_t> before = tilertest::WindowPels(Tiler.client, &width, &height);

  // Cell 0's thumbnail box ends before x = 164 and cell 1's starts at 168 + 4 = 172, so x = 165
  // lies in neither box.
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(165, 300), 0);  // between cells 0 and 1
  tilertest::PaintNow();
  EXPECT_EQ(Tiler.board.selected, NoSlot);
  EXPECT_EQ(Tiler.board.previous, 1);
  const std::vector<uint8_t> after = tilertest::WindowPels(Tiler.client, &width, &height);
  ExpectChangesOnlyOn(before, after, FramePels(1));
  const LONG top = cell1.y + FrameTop;
  // Both cells are in the top row, so one y serves for both, and cell 0, which was not clicked,
  // shows what a raised edge looks like.
  EXPECT_EQ(after[top * GalleryWidth + cell1.x + 80], after[top * GalleryWidth + CellOrigin(0).x + 80]) << "raised like cell 0";
  GpiDeleteBitmap(picture);
}

TEST_F(PaintTest, AResizeRepaintsTheWholeClientAreaAndKeepsTheLayout) {
  const HBITMAP picture = Plain(100, 50, 200);
  struct Case {
    const char* name;
    bool clickFirst;
  } cases[] = {{"a click, then a resize", true}, {"a resize, then a click", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders start from an empty board, so the second is not helped by a paint or selection
    // left over from the first.
    tilertest::ResetTiler();
    tilertest::TakeIn(picture);
    tilertest::PaintNow();
    auto click = [] { WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(80, 316), 0); };
    if (c.clickFirst) click();
    // The frame takes 4 pels on each side and the title bar 20 more, so 900 x 460 leaves a client
    // area of 892 x 432.
    WinSetWindowPos(Tiler.frame, HWND_TOP, 100, 100, 900, 460, SWP_SIZE | SWP_MOVE);
    if (!c.clickFirst) click();
    WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
    LONG width = 0;
    LONG height = 0;
    const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
    ASSERT_EQ(width, 892);
    ASSERT_EQ(height, 432);
    auto at = [&](LONG x, LONG y) { return shown[y * width + x]; };
    const uint8_t pale = at(1, 1);
    // The three points lie in the new corner, in the strip right of x = 840 and in the strip above
    // y = 384. A paint limited to the clicked frame would leave them unfilled.
    EXPECT_EQ(at(880, 420), pale) << "the new area is filled";
    EXPECT_EQ(at(860, 100), pale);
    EXPECT_EQ(at(400, 420), pale);
    const POINTL o = CellOrigin(0);
    EXPECT_NE(at(o.x + 80, o.y + 3), pale) << "cell 0's frame stays where it was";
    // A 100 x 50 picture is padded by 30 and 35 in its 160 x 120 box, so this is the lower left
    // pel of the thumbnail.
    EXPECT_EQ(at(o.x + ThumbnailInset + 30, o.y + ThumbnailInset + 35), tilertest::BitmapPels(Tiler.board.slots[0].bitmap)[0])
        << "the thumbnail too";
  }
  GpiDeleteBitmap(picture);
}

TEST_F(PaintTest, APictureTakenInDuringPlayStandsAtItsPlacesCorner) {
  Tiler.mode = Play;
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 30, 20, Pattern);
  tilertest::TakeIn(picture);
  tilertest::PaintNow();
  LONG width = 0;
  LONG height = 0;
  const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
  const std::vector<uint8_t> pels = tilertest::BitmapPels(Tiler.board.slots[0].bitmap);
  std::vector<uint8_t> corner;
  // Cuts the 30 x 20 block at the window's lower left corner out of the wide rows, so that it has
  // the same layout as the bitmap's own pels.
  for (int y = 0; y < 20; ++y) corner.insert(corner.end(), &shown[y * GalleryWidth], &shown[y * GalleryWidth + 30]);
  EXPECT_EQ(tilertest::FirstDifference(corner, pels, 30), "") << "drawn at (0, 0)";
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(10, 10), 0);
  EXPECT_EQ(Tiler.board.selected, NoSlot) << "its place is unset until the gallery is drawn";

  Tiler.mode = Gallery;
  // A right edge of 0 gets the same treatment here as a place not yet set: the gallery paint puts
  // the 30 x 20 picture at (16, 16), which gives 46 and 36 for its right and top edges.
  Tiler.board.slots[0].place = RECTL{-30, 40, 0, 60};  // dragged until its right edge is on 0
  tilertest::PaintNow();
  EXPECT_EQ(Tiler.board.slots[0].place.xLeft, 16) << "a full gallery paint gives the initial place again";
  EXPECT_EQ(Tiler.board.slots[0].place.xRight, 46);
  EXPECT_EQ(Tiler.board.slots[0].place.yTop, 36);
  GpiDeleteBitmap(picture);
}

TEST_F(PaintTest, PicturesAreDrawnUnderTheWaitPointer) {
  // FALSE asks for the system's own pointer and not a copy, so the handles can be compared with
  // the current pointer and need not be destroyed.
  const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 40, 30, Pattern);
  tilertest::TakeIn(picture);
  tilertest::TakeIn(picture);
  for (TilerMode mode : {Gallery, Play}) {
    SCOPED_TRACE(mode);
    Tiler.mode = mode;
    // Clearing in each round keeps the gallery's draws and pointers out of the counts for play.
    tilertest::ClearCalls();
    tilertest::PaintNow();
    EXPECT_EQ(Calls.drawBitmap, 2);
    // The set holds the pointers seen during the draws. Being equal to the wait pointer alone, it
    // shows that none of the recorded draws ran under the arrow.
    EXPECT_EQ(Calls.drawPointers, std::set<HPOINTER>{wait});
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow) << "the arrow again after the paint";
  }
  GpiDeleteBitmap(picture);
}

}  // namespace
