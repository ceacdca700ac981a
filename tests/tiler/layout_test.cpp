// Frame placements and thumbnail sizes: arithmetic on the metrics and the
// gallery grid.
#include <gtest/gtest.h>

#include "board.h"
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
      {17 * 176, 100, 4, 61, 180, 66},    // d = 17: 176 x 5 sticks out by 16
      {160, 120, 4, 4, 164, 124},         // fits exactly
      {161, 1, 44, 64, 124, 64},          // d = 2: 80 x 0
      {1, 1, 83, 63, 84, 64},
  };
  const POINTL cell = {168, 128};
  // The box is 160 x 120, set in by 4. A width of 161 needs factor 2, and the height 1 / 2 comes
  // to 0. At 17 the width 176 exceeds the box; the padding then stays 0 instead of going negative,
  // so the left edge remains 4.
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
