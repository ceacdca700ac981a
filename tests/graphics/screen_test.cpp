// The screen: its colours, spaces with origin and clip, filling, lines and
// the changed area.
#include "gfx_helpers.h"
#include "graphics/colours.h"
#include "graphics/screen.h"

namespace {

// Row 0 is the bottom row and rows follow each other without padding: on a screen 20 wide, (3,2)
// is index 43. The caller keeps x and y on the screen.
BYTE At(LONG x, LONG y) { return gfx::ScreenPels()[y * gfx::ScreenWidth() + x]; }

// The screen's pels as rows of characters, top row first: '.' for black,
// '#' for anything else.
std::vector<std::string> Picture() {
  std::vector<std::string> rows;
  // Rows are stored bottom first, so they are walked backwards to read like a picture. Device
  // colour 0 counts as black.
  for (LONG y = gfx::ScreenHeight() - 1; y >= 0; --y) {
    std::string row;
    for (LONG x = 0; x < gfx::ScreenWidth(); ++x) row += At(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(Screen, DefaultColoursMapToTheirNearestDeviceColours) {
  struct Case {
    LONG colour;
    BYTE device;
  } cases[] = {{CLR_BLACK, 0},     {CLR_WHITE, 143},   {CLR_DARKGRAY, 128}, {CLR_PALEGRAY, 137},
               {CLR_RED, 224},     {CLR_BLUE, 3},      {CLR_GREEN, 28},     {CLR_BACKGROUND, 143},
               {CLR_NEUTRAL, 0},   {CLR_DEFAULT, 0}};
  for (const Case& c : cases) {
    // The loop goes on after a failed check, so the trace tells which colour it was.
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(gfx::LogicalColourToDevice(c.colour), c.device);
  }
  const RGB* table = gfx::DeviceTable();
  EXPECT_EQ(table[128].bRed, 132);
  EXPECT_EQ(table[137].bGreen, 206);
  EXPECT_EQ(gfx::NearestDeviceColour(200, 100, 50), gfx::NearestDeviceColour(213, 109, 85));
}

TEST(Screen, StartsBlackAndReportsWhatChanged) {
  ASSERT_TRUE(gfx::InitScreen(20, 10));
  EXPECT_EQ(gfx::ScreenWidth(), 20);
  EXPECT_EQ(std::vector<BYTE>(gfx::ScreenPels(), gfx::ScreenPels() + 200), std::vector<BYTE>(200, 0));
  // Taking the area also resets it: a fresh screen reports itself whole once, and the next call
  // gives an empty rectangle.
  RECTL all = gfx::TakeDirtyRect();
  EXPECT_EQ(all.xRight, 20);
  EXPECT_EQ(all.yTop, 10);
  RECTL none = gfx::TakeDirtyRect();
  EXPECT_EQ(none.xRight - none.xLeft, 0);

  HPS ps = gfx::CreateScreenPS(POINTL{5, 2}, RECTL{5, 2, 15, 8});
  RECTL r{1, 1, 3, 2};
  WinFillRect(ps, &r, CLR_WHITE);
  POINTL a{0, 5}, b{9, 5};
  GpiMove(ps, &a);
  GpiLine(ps, &b);
  // The result encloses both drawings. The fill lands on screen (6,3)-(8,4) and the line on
  // (5,7)-(15,8), with its last pel at column 14, which together make (5,3)-(15,8).
  RECTL dirty = gfx::TakeDirtyRect();
  EXPECT_EQ(dirty.xLeft, 5);
  EXPECT_EQ(dirty.yBottom, 3);
  EXPECT_EQ(dirty.xRight, 15);
  EXPECT_EQ(dirty.yTop, 8);
  EXPECT_FALSE(gfx::InitScreen(0, 10));
  gfx::DestroyScreenPS(ps);
}

TEST(Screen, FillIsClippedToTheSpace) {
  ASSERT_TRUE(gfx::InitScreen(8, 6));
  HPS ps = gfx::CreateScreenPS(POINTL{2, 1}, RECTL{2, 1, 6, 4});
  // The clip is in screen coordinates and is not shifted by the origin: columns 2 to 5 and rows 1
  // to 3 are filled, whatever the rectangle's size.
  RECTL everything{-100, -100, 100, 100};
  EXPECT_TRUE(WinFillRect(ps, &everything, CLR_WHITE));
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "........", "..####..", "..####..",
                                                 "..####..", "........"}));
  // Moving the space: the same call now lands elsewhere.
  gfx::InitScreen(8, 6);
  // The space outlives the new InitScreen; its origin and clip are replaced together, and the fill
  // now stops at the 2 x 2 corner.
  gfx::SetScreenPSGeometry(ps, POINTL{0, 0}, RECTL{0, 0, 2, 2});
  WinFillRect(ps, &everything, CLR_WHITE);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "........", "........", "........",
                                                 "##......", "##......"}));
  gfx::DestroyScreenPS(ps);
}

TEST(Screen, LinesIncludeBothEndsAndFramesClose) {
  ASSERT_TRUE(gfx::InitScreen(8, 6));
  HPS ps = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 8, 6});
  // White is needed for the lines to show, since Picture draws device colour 0 as a dot. The
  // colour stays set in the space for the later lines, also after InitScreen.
  GpiSetColor(ps, CLR_WHITE);
  POINTL corners[5] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}};
  GpiMove(ps, &corners[0]);
  // Each line starts where the last one ended, so the fourth closes the frame at (1,1), which is
  // then the current position.
  for (int i = 1; i < 5; ++i) GpiLine(ps, &corners[i]);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", ".######.", ".#....#.", ".#....#.",
                                                 ".######.", "........"}));
  POINTL now;
  GpiQueryCurrentPosition(ps, &now);
  EXPECT_EQ(now.x, 1);

  gfx::InitScreen(8, 6);
  // Each column takes the row nearest to 3 * x / 7: column 3 gives 1.29, row 1, and column 4 gives
  // 1.71, row 2. That makes two pels in each of the four rows.
  POINTL from{0, 0}, to{7, 3};
  GpiMove(ps, &from);
  GpiLine(ps, &to);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "........", "......##", "....##..",
                                                 "..##....", "##......"}));
  // A line far outside the screen is cut to it (and does not take forever).
  POINTL farA{-2000000000, -2000000000}, farB{2000000000, 2000000000};
  gfx::InitScreen(8, 6);
  GpiMove(ps, &farA);
  GpiLine(ps, &farB);
  // Cutting the line must not shift it: it still passes through the pels where x equals y, in all
  // six rows.
  for (LONG i = 0; i < 6; ++i) EXPECT_NE(At(i, i), 0);
  EXPECT_FALSE(GpiSetColor(ps, 16));
  gfx::DestroyScreenPS(ps);
}
