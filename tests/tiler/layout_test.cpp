// Frame placements and thumbnail sizes: arithmetic on the metrics and the
// gallery grid.
#include <gtest/gtest.h>
#include <algorithm>

#include <vector>

#include "board.h"
#include "gallery_grid.h"
#include "painters.h"
#include "placements.h"
#include "tiler_state.h"

namespace {

TEST(PlacementTest, PlacementsFollowTheFrameMetrics) {
  // Tiler is shared by the tests of this program, so its metrics are kept here and put back at the
  // end.
  const FrameMetrics windowMetrics = Tiler.metrics;
  // With a last metric of 460 the client height is 460 + 20 = 480, one title bar more; the frame
  // adds 8 for the borders and 20 for the title, giving 508.
  Tiler.metrics = FrameMetrics{4, 4, 20, 640, 460};
  const FramePlacement desktop = DesktopPlacement();
  EXPECT_EQ(desktop.x, -4);
  EXPECT_EQ(desktop.y, -4);
  EXPECT_EQ(desktop.cx, 648);
  EXPECT_EQ(desktop.cy, 508);
  EXPECT_EQ(desktop.cy - 2 * 4 - 20, 480) << "the client area is the whole screen";

  const FramePlacement gallery = GalleryPlacement(100, 100);
  EXPECT_EQ(gallery.x, 100);
  EXPECT_EQ(gallery.y, 100);
  EXPECT_EQ(gallery.cx, 848);
  EXPECT_EQ(gallery.cy, 412);

  const FramePlacement fit = FitPlacement(FramePosition{30, -7}, 320, 240);
  EXPECT_EQ(fit.x, 30);
  EXPECT_EQ(fit.y, -7);
  EXPECT_EQ(fit.cx, 328);
  EXPECT_EQ(fit.cy, 268);
  Tiler.metrics = windowMetrics;
}

TEST(GridTest, TheGalleryIsFiveByThreeCellsOfThumbnailBoxes) {
  EXPECT_EQ(GalleryColumns * GalleryRows, BoardSlots);
  EXPECT_EQ(CellWidth, 168);
  EXPECT_EQ(CellHeight, 128);
  EXPECT_EQ(GalleryWidth, 840);
  EXPECT_EQ(GalleryHeight, 384);
  EXPECT_EQ(ThumbnailWidth, 160);
  EXPECT_EQ(ThumbnailHeight, 120);
  EXPECT_EQ(ThumbnailInset, 4);
  EXPECT_EQ(FrameInset, 3) << "the frame from (x0 + 3, y0 + 3)";
  EXPECT_EQ(FrameRight, 165) << "to (x0 + 165, y0 + 125)";
  EXPECT_EQ(FrameTop, 125);
  EXPECT_EQ(LabelX, 36);
  EXPECT_EQ(LabelY, 56);
}

TEST(GridTest, CellsRunFromTheTopRowLeftToRight) {
  struct Case {
    SHORT slot;
    LONG x0, y0;
  } cases[] = {{0, 0, 256}, {4, 672, 256}, {5, 0, 128}, {7, 336, 128}, {10, 0, 0}, {14, 672, 0}};
  // Five cells make a row and y grows upwards: slot 7 is in column 2 of the middle row, so its
  // origin is (2 * 168, 128).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const POINTL o = CellOrigin(c.slot);
    EXPECT_EQ(o.x, c.x0);
    EXPECT_EQ(o.y, c.y0);
  }
}

TEST(ThumbnailTest, PicturesShrinkByAWholeFactorAndAreCentredInTheirBox) {
  struct Case {
    ULONG w, h;
    LONG left, bottom, right, top;  // relative to the cell origin
  } cases[] = {
      {320, 240, 4, 4, 164, 124},         // d = 2 fills the box
      {100, 50, 34, 39, 134, 89},         // d = 1, padX 30, padY 35
      {800, 100, 4, 54, 164, 74},         // d = 5: 160 x 20, padY 50
      {2600, 1950, 8, 7, 160, 121},       // d = 17: 152 x 114
      {17 * 176, 100, 5, 61, 162, 66},    // d = 19: 157 x 5, as wide pictures fit too
      {3000, 2000, 5, 11, 162, 116},      // d = 19: 157 x 105
      {32767, 32767, 24, 4, 144, 124},    // d = 271: 120 x 120
      {32767, 1, 4, 63, 164, 64},         // d = 204: 160 x 1, not 0
      {1, 32767, 83, 4, 84, 124},         // d = 271: 1 x 120, not 0
      {160, 120, 4, 4, 164, 124},         // fits exactly
      {161, 1, 44, 63, 124, 64},          // d = 2: 80 x 1, not 0
      {1, 1, 83, 63, 84, 64},
  };
  const POINTL cell = {CellWidth, CellHeight};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const RECTL r = ThumbnailRect(c.w, c.h, cell);
    EXPECT_EQ(r.xLeft, cell.x + c.left);
    EXPECT_EQ(r.yBottom, cell.y + c.bottom);
    EXPECT_EQ(r.xRight, cell.x + c.right);
    EXPECT_EQ(r.yTop, cell.y + c.top);
  }
}

}  // namespace

// Every size up to the largest picture: the thumbnail lies in its box, made
// by the smallest whole factor that brings it there, and never less than one
// pel either way.
TEST(ThumbnailTest, EveryPictureSizeFitsTheBoxByTheSmallestFactor) {
  const POINTL cell = {0, 0};
  std::vector<ULONG> sides;
  for (ULONG s = 1; s <= 32767; s = s < 400 ? s + 1 : s * 21 / 20) sides.push_back(s);
  sides.push_back(32767);
  for (ULONG w : sides)
    for (ULONG h : sides) {
      ULONG d = 1;
      while (w / d > ThumbnailWidth || h / d > ThumbnailHeight) ++d;
      const RECTL r = ThumbnailRect(w, h, cell);
      ASSERT_EQ(r.xRight - r.xLeft, std::max<LONG>(static_cast<LONG>(w / d), 1)) << w << "x" << h;
      ASSERT_EQ(r.yTop - r.yBottom, std::max<LONG>(static_cast<LONG>(h / d), 1)) << w << "x" << h;
      ASSERT_GE(r.xLeft, ThumbnailInset);
      ASSERT_GE(r.yBottom, ThumbnailInset);
      ASSERT_LE(r.xRight, ThumbnailInset + ThumbnailWidth);
      ASSERT_LE(r.yTop, ThumbnailInset + ThumbnailHeight);
    }
}
