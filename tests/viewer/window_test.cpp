// The viewer's window procedure driven through the layer on the null
// display: start-up placement, fitting and margins, the error picture, the
// refresh cycle, the gestures and the clipboard copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/entries.h"
#include "display/memory_ps.h"
#include "readers/bmp_image.h"
#include "viewer_harness.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace viewertest {
namespace {

// Border and title must match the 4 and 20 in the fixture's PM_METRICS. A 320 x 240 picture area
// then gives a frame 320 + 8 = 328 wide and 240 + 8 + 20 + 28 = 296 tall, the sizes used
// throughout these tests.
constexpr LONG kBorder = 4, kTitle = 20, kButtons = kTitle + 8;

class ViewerWindow : public ViewerTest {};

// Counts the occupied slots of the registry, 0 marking a free one. Tests compare the count before
// and after a gesture to see whether it left a bitmap recorded.
int RecordedBitmaps() {
  return static_cast<int>(std::count_if(std::begin(BitmapRegistry), std::end(BitmapRegistry),
                                        [](HBITMAP b) { return b != 0; }));
}

// The four numbers are the left, bottom, right and top edges, not a size: 10 20 410 330 gives 410
// - 10 = 400 by 330 - 20 = 310. Four zeros, a missing number or words that are not numbers all
// fall back to 328 x 296 at 100, 100. With "?" there is no button row, so the height drops by 28
// to 268.
TEST_F(ViewerWindow, StartPlacementFromTheCommandLine) {
  std::filesystem::create_directories(work_ / "PICS");
  struct Case {
    std::vector<std::string> arguments;
    SHORT x, y, cx, cy;
    LONG buttonRow;
  } cases[] = {
      {{}, 100, 100, 328, 296, kButtons},
      {{"*", "10", "20", "410", "330"}, 10, 20, 400, 310, kButtons},
      {{"*", "0", "0", "0", "0"}, 100, 100, 328, 296, kButtons},
      {{"*", "10", "20", "410"}, 100, 100, 328, 296, kButtons},
      {{"*", "x", "y", "z", "w"}, 100, 100, 328, 296, kButtons},
      {{"?"}, 100, 100, 328, 268, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ASSERT_TRUE(Start(c.arguments));
    const SWP frame = PositionOf(ViewerState.frame);
    EXPECT_EQ(c.x, frame.x);
    EXPECT_EQ(c.y, frame.y);
    EXPECT_EQ(c.cx, frame.cx);
    EXPECT_EQ(c.cy, frame.cy);
    EXPECT_EQ(c.buttonRow, ViewerState.buttonRowHeight);
    // Compares two truth values: the name button is absent exactly when the row has no height.
    EXPECT_EQ(c.buttonRow == 0, ViewerState.nameButton == 0);
    EXPECT_STREQ("", ViewerState.name);
    EXPECT_EQ("Quilvo 1.0", TextOf(ViewerState.frame));
    if (ViewerState.prevButton != 0) {  // made while WinCreateStdWindow ran, on the client
      EXPECT_EQ(ViewerState.client, WinQueryWindow(ViewerState.prevButton, QW_PARENT, FALSE));
      EXPECT_EQ(ViewerState.client, WinQueryWindow(ViewerState.nameButton, QW_OWNER, FALSE));
    }
  }
}

// The command line asks for 400 x 310, but the first paint fits the frame to the 64 pel wide start
// picture. That is smaller than the least area of 320 x 240, so the frame becomes 328 x 296 while
// its corner stays at 10, 20.
TEST_F(ViewerWindow, FirstPaintRefitsAroundTheStartPictureKeepingTheCorner) {
  ASSERT_TRUE(Start({"*", "10", "20", "410", "330"}));
  Paint();
  const SWP frame = PositionOf(ViewerState.frame);
  EXPECT_EQ(10, frame.x);
  EXPECT_EQ(20, frame.y);
  EXPECT_EQ(328, frame.cx);
  EXPECT_EQ(296, frame.cy);
  EXPECT_EQ(64, ViewerState.pictureInfo.cx);
  EXPECT_EQ(8, ViewerState.pictureInfo.cBitCount);
  EXPECT_EQ("Quilvo 1.0", TextOf(ViewerState.frame));
}

TEST_F(ViewerWindow, StartDirectoryIsEnteredBeforeTheListIsBuilt) {
  std::filesystem::create_directories(work_ / "PICS");
  testenv::WriteFile(work_ / "PICS" / "only.bmp", SolidBmp8(8, 8, 0, 0, 255));
  ASSERT_TRUE(Start({"*", "0", "0", "0", "0", "C:\\PICS"}));
  // The file exists only in PICS, so its name on the button shows that the list was read after the
  // directory change.
  EXPECT_EQ("only.bmp", TextOf(ViewerState.nameButton));
  EXPECT_EQ(1, ViewerState.pictureCount);
  CHAR current[66] = {};
  QueryCurrentDirectory(current);
  EXPECT_STREQ("C:\\PICS", current);
  EXPECT_EQ(100, PositionOf(ViewerState.frame).x);
}

TEST_F(ViewerWindow, PicturesAreFittedAndCentredOnBlack) {
  // A 640 x 480 picture needs a frame of 648 x 536 at 100, 100, which would not fit on the
  // fixture's 640 x 480 desktop. Set before Start so that the new session sees it.
  setenv("PM_METRICS", "1024x768:4:20", 1);
  struct Case {
    int width, height;
    // Half of what the picture leaves free in the 320 x 240 area, rounded down: (320 - 100) / 2 =
    // 110, (240 - 50) / 2 = 95, and (320 - 101) / 2 = 109.
    LONG left, bottom;  // margins
  } cases[] = {{640, 480, 0, 0}, {100, 50, 110, 95}, {101, 240, 109, 0}, {320, 240, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(c.width, c.height, 255, 255, 255));
    ASSERT_TRUE(Start({"pic.bmp"}));
    const Screen screen = TakeScreen();  // the loop's paints: the desktop, the frame, the client
    ASSERT_NE(0u, ViewerState.picture);
    EXPECT_EQ("pic.bmp", TextOf(ViewerState.frame));
    // The area grows with the picture but does not shrink below 320 x 240.
    const LONG areaWidth = std::max(c.width, 320), areaHeight = std::max(c.height, 240);
    const SWP frame = PositionOf(ViewerState.frame);
    EXPECT_EQ(100, frame.x);
    EXPECT_EQ(100, frame.y);
    EXPECT_EQ(areaWidth + 2 * kBorder, frame.cx);
    EXPECT_EQ(areaHeight + 2 * kBorder + kTitle + kButtons, frame.cy);
    RECTL client{};
    WinQueryWindowRect(ViewerState.client, &client);
    EXPECT_EQ(areaWidth, client.xRight - client.xLeft);
    EXPECT_EQ(areaHeight + kButtons, client.yTop - client.yBottom);
    // The name button stretches with the window and leaves a fixed 100 pels of the row.
    EXPECT_EQ(areaWidth - 100, PositionOf(ViewerState.nameButton).cx);

    const POINTL origin = ClientOrigin();
    // The button row lies at the bottom of the client, so the picture area starts kButtons above
    // the client's origin.
    const LONG x0 = origin.x + c.left, y0 = origin.y + kButtons + c.bottom;
    // Two opposite corners must be lit and their outer neighbours black, which pins down both the
    // place and the size of the picture.
    EXPECT_FALSE(screen.IsBlack(x0, y0));
    EXPECT_FALSE(screen.IsBlack(x0 + c.width - 1, y0 + c.height - 1));
    // With no margin the neighbouring pel belongs to something other than the black area, so it is
    // not checked.
    if (c.left > 0) {
      EXPECT_TRUE(screen.IsBlack(x0 - 1, y0));
      EXPECT_TRUE(screen.IsBlack(x0 + c.width, y0));
    }
    if (c.bottom > 0) {
      EXPECT_TRUE(screen.IsBlack(x0, y0 - 1));
      EXPECT_TRUE(screen.IsBlack(x0, y0 + c.height));
    }
  }
}

TEST_F(ViewerWindow, FailedLoadsShowErrorAndTheErrorPictureAtEveryPaint) {
  testenv::WriteFile(work_ / "notes.jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});  // a JPEG start: no kind by its first bytes
  // Three ways to fail: no such file, contents that are not a known kind, and the "=" form while
  // no bitmap has been put on the clipboard.
  const char* names[] = {"missing.bmp", "notes.jpeg", "=C:\\PICS\\A.BMP"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Start({name}));
    const Screen screen = TakeScreen();
    EXPECT_EQ(0u, ViewerState.picture);
    EXPECT_EQ("ERROR", TextOf(ViewerState.frame));
    EXPECT_EQ(32, ViewerState.pictureInfo.cx);
    EXPECT_EQ(4, ViewerState.pictureInfo.cBitCount);
    EXPECT_EQ(328, PositionOf(ViewerState.frame).cx);
    EXPECT_EQ(296, PositionOf(ViewerState.frame).cy);
    EXPECT_STREQ(name, ViewerState.name);
    // Another title is put up first, so the check below passes only if the next paint sets ERROR
    // again.
    WinSetWindowText(ViewerState.frame, "shown before");
    Paint();  // tried again
    EXPECT_EQ(0u, ViewerState.picture);
    EXPECT_EQ("ERROR", TextOf(ViewerState.frame));

    const POINTL origin = ClientOrigin();
    int lit = 0;  // the error picture, centred in the black area
    for (int y = 0; y < 32; ++y) {
      // A 32 x 32 picture centred in 320 x 240 starts at (320 - 32) / 2 = 144 and (240 - 32) / 2 =
      // 104. More than 200 of its 1024 pels must be lit, since parts of it may be black.
      for (int x = 0; x < 32; ++x) lit += !screen.IsBlack(origin.x + 144 + x, origin.y + kButtons + 104 + y);
    }
    EXPECT_GT(lit, 200);
    // One pel left of the picture, so it must already be margin.
    EXPECT_TRUE(screen.IsBlack(origin.x + 143, origin.y + kButtons + 110));
    EXPECT_TRUE(screen.IsBlack(origin.x + 10, origin.y + kButtons + 10));
  }
}

// The mark is deleted behind the viewer's back while ViewerState still holds its handle. The next
// paint must take the size as 0 x 0, keep the smallest frame and leave the area black.
TEST_F(ViewerWindow, UnmeasurableBitmapCountsAsEmptyAndIsNotDrawn) {
  ASSERT_TRUE(Start({"missing.bmp"}));
  Paint();
  ASSERT_NE(0u, ViewerState.errorMark);
  GpiDeleteBitmap(ViewerState.errorMark);  // a handle that no longer measures
  // Gives the loop in TakeScreen a client paint to deliver, this time with the dead handle.
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
  const Screen screen = TakeScreen();
  EXPECT_EQ(0, ViewerState.pictureInfo.cx);
  EXPECT_EQ(0, ViewerState.pictureInfo.cy);
  EXPECT_EQ(328, PositionOf(ViewerState.frame).cx);
  EXPECT_EQ(296, PositionOf(ViewerState.frame).cy);
  EXPECT_EQ("ERROR", TextOf(ViewerState.frame));
  const POINTL origin = ClientOrigin();
  for (int y = 0; y < 240; y += 7) {
    // Every seventh pel in both directions is sampled, 46 * 35 = 1610 points. ASSERT stops at the
    // first lit one instead of reporting each of them.
    for (int x = 0; x < 320; x += 7) ASSERT_TRUE(screen.IsBlack(origin.x + x, origin.y + kButtons + y)) << x << "," << y;
  }
}

// Both files hold a valid bitmap but neither ends in .bmp; the "b" after the dot is enough for
// them to load.
TEST_F(ViewerWindow, KindComesFromTheLetterAfterTheDot) {
  for (const char* name : {"x.bak", "x.b01"}) {
    SCOPED_TRACE(name);
    testenv::WriteFile(work_ / name, SolidBmp8(16, 16, 255, 0, 0));
    ASSERT_TRUE(Start({name}));
    Paint();
    EXPECT_NE(0u, ViewerState.picture);
    EXPECT_EQ(name, TextOf(ViewerState.frame));
  }
}

// The frame's place (the lower-left corner) is kept by the paint; its
// size stays what the user or the desktop gave it (the picture is fitted
// into it, see ViewerView); maximised, it fills the work area.
TEST_F(ViewerWindow, APaintKeepsTheCornerAndAGivenOrMaximisedSize) {
  // The kept values are what the second paint must leave. For the maximised frame the border lies
  // outside the 640 x 480 desktop: the corner is at -4, -4 and the size is 640 + 8 = 648 by 480 +
  // 8 = 488.
  struct Case {
    const char* what;
    SHORT x, y, cx, cy;
    USHORT flags;
    SHORT keptX, keptY, keptCx, keptCy;
  } cases[] = {
      {"moved", 50, 60, 0, 0, SWP_MOVE, 50, 60, 328, 296},
      {"resized", 50, 60, 500, 400, SWP_SIZE | SWP_MOVE, 50, 60, 500, 400},
      {"maximised", 0, 0, 0, 0, SWP_MAXIMIZE, -kBorder, -kBorder, 640 + 2 * kBorder, 480 + 2 * kBorder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start({}));
    // Lets the first paint do its fitting, so that the paint after the change shows only what is
    // kept.
    Paint();
    // The flags decide which numbers count: with SWP_MOVE alone the zero size is ignored and 328 x
    // 296 stays.
    WinSetWindowPos(ViewerState.frame, HWND_TOP, c.x, c.y, c.cx, c.cy, c.flags);
    Paint();
    ExpectPlace(ViewerState.frame, c.keptX, c.keptY, c.keptCx, c.keptCy);
  }
}

// Steps through one cycle by hand, with sent messages in place of the queue, so each state can be
// checked between them. Choosing the name drops the picture and starts the cycle with a count of
// 0; the paint loads the file and counts 1.
TEST_F(ViewerWindow, RefreshCycleRepaintsTwiceThenStops) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 0, 0, 255));
  ASSERT_TRUE(Start({}));
  Paint();
  Command(NameButtonId);  // the list was built at creation: a.bmp
  EXPECT_STREQ("a.bmp", ViewerState.name);
  EXPECT_EQ(0u, ViewerState.picture);
  EXPECT_EQ(1, ViewerState.refreshing);
  EXPECT_EQ(0, ViewerState.paintCount);

  // This tick comes before any paint of the cycle, so the cycle must go on.
  WinSendMsg(ViewerState.client, WM_TIMER, RefreshTimerId, 0);
  EXPECT_EQ(1, ViewerState.refreshing);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ(1, ViewerState.paintCount);
  EXPECT_EQ("a.bmp", TextOf(ViewerState.frame));
  // Now a paint has been counted, so the tick ends the cycle and clears both counts.
  WinSendMsg(ViewerState.client, WM_TIMER, RefreshTimerId, 0);
  EXPECT_EQ(0, ViewerState.refreshing);
  EXPECT_EQ(0, ViewerState.paintCount);
  EXPECT_EQ(0, ViewerState.savedPaintCount);
}

TEST_F(ViewerWindow, RefreshCycleLoadsTheChosenPictureFromTheQueue) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(400, 300, 0, 0, 255));
  // The wait keeps the session open long enough for the timer and the paints to arrive through the
  // queue. The script must be in place before Start.
  Script("wait 600\n");
  ASSERT_TRUE(Start({}));
  Command(NameButtonId);
  RunLoop();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ(0, ViewerState.refreshing);
  EXPECT_EQ("a.bmp", TextOf(ViewerState.frame));
  // The picture is wider than 320, so the frame follows it: 400 + 2 * 4 = 408.
  EXPECT_EQ(408, PositionOf(ViewerState.frame).cx);
}

// Pausing ends the cycle and moves its paint count to savedPaintCount; the next choice takes it up
// again, so that cycle starts at 1 and not at 0.
TEST_F(ViewerWindow, PauseKeepsTheCountForTheNextChoice) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 0, 0, 255));
  ASSERT_TRUE(Start({}));
  Command(NameButtonId);
  Paint();
  EXPECT_EQ(1, ViewerState.paintCount);
  Command(PauseCommandId);
  EXPECT_EQ(0, ViewerState.refreshing);
  EXPECT_EQ(1, ViewerState.savedPaintCount);
  EXPECT_EQ(0, ViewerState.paintCount);
  Command(NameButtonId);
  EXPECT_EQ(1, ViewerState.refreshing);
  EXPECT_EQ(1, ViewerState.paintCount);
}

TEST_F(ViewerWindow, ButtonReleaseStartsACycleOnlyWhenIdle) {
  ASSERT_TRUE(Start({}));
  WinSendMsg(ViewerState.client, WM_BUTTON1UP, 0, 0);
  EXPECT_EQ(1, ViewerState.refreshing);
  Paint();
  EXPECT_EQ(1, ViewerState.paintCount);
  // This release falls inside the running cycle and must leave its count alone.
  WinSendMsg(ViewerState.client, WM_BUTTON1UP, 0, 0);
  EXPECT_EQ(1, ViewerState.paintCount);
}

// Builds the key message by hand: the flags go in the first word of mp1 and the virtual key in the
// second word of mp2. A press is the absence of KC_KEYUP.
void SendCtrl(bool down) {
  const USHORT flags = KC_VIRTUALKEY | (down ? 0 : KC_KEYUP);
  WinSendMsg(ViewerState.client, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(0, VK_CTRL));
}

TEST_F(ViewerWindow, CtrlKeyIsTracked) {
  ASSERT_TRUE(Start({}));
  SendCtrl(true);
  EXPECT_EQ(1, ViewerState.ctrlDown);
  // Another key's press must not disturb the flag while Ctrl is held.
  WinSendMsg(ViewerState.client, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_SHIFT));
  EXPECT_EQ(1, ViewerState.ctrlDown);
  SendCtrl(false);
  EXPECT_EQ(0, ViewerState.ctrlDown);
}

TEST_F(ViewerWindow, CtrlDoubleClickShowsThePortrait) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 0, 0, 255));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  // Remembered because the portrait takes its place in ViewerState; the old bitmap must then be
  // gone from the registry.
  const HBITMAP loaded = ViewerState.picture;
  SendCtrl(true);
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  EXPECT_EQ(ViewerState.portrait, ViewerState.picture);
  // Needed beside the comparison above, which would also hold if both handles were 0.
  EXPECT_NE(0u, ViewerState.portrait);
  EXPECT_STREQ("Quilvo's(Father)", ViewerState.name);
  EXPECT_EQ("Quilvo's(Father)", TextOf(ViewerState.frame));
  EXPECT_EQ(1, ViewerState.refreshing);
  EXPECT_EQ(std::end(BitmapRegistry), std::find(std::begin(BitmapRegistry), std::end(BitmapRegistry), loaded));
  Paint();
  EXPECT_EQ(64, ViewerState.pictureInfo.cx);
  EXPECT_EQ(4, ViewerState.pictureInfo.cBitCount);
  // The first gesture showed the portrait and must not have copied anything as well.
  EXPECT_FALSE(std::filesystem::exists(ClipboardFile()));

  // While the cycle runs, the same gesture copies to the clipboard.
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  EXPECT_EQ(ViewerState.portrait, ViewerState.picture);
  EXPECT_TRUE(std::filesystem::exists(ClipboardFile()));
}

// A double-click's first release starts a refresh cycle, and a double-click
// during a cycle copies instead: the portrait needs the second press after
// the cycle's 200 ms and within the double-click time.
TEST_F(ViewerWindow, SlowCtrlDoubleClickFromTheInputScriptShowsThePortrait) {
  // The 320 ms wait outlasts the 200 ms cycle that the first release starts; within that cycle the
  // second press would copy to the clipboard instead.
  Script("wait 100\npress ctrl\nclick 1 200 250\nwait 320\nclick 1\nrelease ctrl\nwait 100\n");
  ASSERT_TRUE(Start({}));
  RunLoop();
  EXPECT_EQ(ViewerState.portrait, ViewerState.picture);
  EXPECT_EQ("Quilvo's(Father)", TextOf(ViewerState.frame));
  EXPECT_EQ(0, ViewerState.ctrlDown);
}

TEST_F(ViewerWindow, DoubleClickHandsTheClipboardACopyItOwns) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(40, 30, 0, 255, 0));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  const int recorded = RecordedBitmaps();
  // Repeated so that a copy left in the registry would show up as a higher count. The clipboard
  // owns what it is given, so the viewer must not keep it recorded.
  for (int i = 0; i < 20; ++i) WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  EXPECT_EQ(recorded, RecordedBitmaps());
  EXPECT_NE(0u, ViewerState.clipboardCopy);
  // The clipboard must get a bitmap of its own, because the viewer goes on using the picture it
  // shows.
  EXPECT_NE(ViewerState.picture, ViewerState.clipboardCopy);

  const std::vector<unsigned char> file = testenv::ReadFile(ClipboardFile());
  // The file header and the core header take 14 + 12 = 26 bytes, so the reads below stay inside
  // the file. ASSERT stops the test before them if it is shorter.
  ASSERT_GT(file.size(), 26u);
  EXPECT_EQ('B', file[0]);
  EXPECT_EQ(40, GetU16(&file[BmpWidth]));
  EXPECT_EQ(30, GetU16(&file[BmpHeight]));
  EXPECT_EQ(8, GetU16(&file[BmpBitCount]));

  // The clipboard has to be open while its data is queried, and closed again so that others can
  // open it.
  WinOpenClipbrd(ViewerState.anchorBlock);
  EXPECT_EQ(ViewerState.clipboardCopy, WinQueryClipbrdData(ViewerState.anchorBlock, CF_BITMAP));
  WinCloseClipbrd(ViewerState.anchorBlock);
}

// The error picture is on show, yet ViewerState.picture is 0, and the gesture copies only a loaded
// picture.
TEST_F(ViewerWindow, DoubleClickWithoutAPictureDoesNothing) {
  ASSERT_TRUE(Start({"missing.bmp"}));
  Paint();
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  EXPECT_FALSE(std::filesystem::exists(ClipboardFile()));
  EXPECT_EQ(0u, ViewerState.clipboardCopy);
}

TEST_F(ViewerWindow, DoubleClickOnAClipboardThatCannotBeOpenedLeavesNothingRecorded) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(40, 30, 0, 255, 0));
  // A plain file stands where the clipboard's directory should be, so opening the clipboard fails.
  const std::filesystem::path blocked = root_.root() / "not-a-directory";
  testenv::WriteFile(blocked, {'x'});
  // Holds the setting until the test ends, and comes before Start so that the whole session runs
  // with it.
  testenv::ScopedEnv clipboard("PM_CLIPBOARD", blocked.string());
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  const int recorded = RecordedBitmaps();
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  EXPECT_EQ(0u, ViewerState.clipboardCopy);
  // On the failed path nothing may stay behind in the registry, and the shown picture must
  // survive.
  EXPECT_EQ(recorded, RecordedBitmaps());
  EXPECT_NE(0u, ViewerState.picture);
}

TEST_F(ViewerWindow, ClipboardFormTakesACopyOfTheClipboardBitmap) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(50, 60, 255, 0, 0));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);

  // Start closes the first viewer, so the bitmap has to outlive the session that put it on the
  // clipboard.
  ASSERT_TRUE(Start({"=a.bmp"}));
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  // The viewer shows its own copy, not the handle that belongs to the clipboard.
  EXPECT_NE(ViewerState.clipboardCopy, ViewerState.picture);
  EXPECT_EQ(50, ViewerState.pictureInfo.cx);
  EXPECT_EQ(60, ViewerState.pictureInfo.cy);
  EXPECT_EQ("a.bmp", TextOf(ViewerState.frame));  // titled with the picture's name, without the "="
}

// The two moves add up: 100 + 30 + 30 = 160 across and 100 + 20 + 20 = 140 up, while the size
// stays as it was.
TEST_F(ViewerWindow, MoveGestureMovesTheFrameWithThePointer) {
  Script("wait 100\ndown 1 200 250\nmoveby 30 20\nmoveby 30 20\nup 1\nwait 100\n");
  ASSERT_TRUE(Start({}));
  RunLoop();
  const SWP frame = PositionOf(ViewerState.frame);
  EXPECT_EQ(160, frame.x);
  EXPECT_EQ(140, frame.y);
  EXPECT_EQ(328, frame.cx);
  EXPECT_EQ(296, frame.cy);
}

// A press and release with no move between them (a click, a tap; the
// release at the press's place, where the pointer was before tracking put
// it on the frame's centre) never moves the frame, however long the button
// is held; a drag after it still does.
TEST_F(ViewerWindow, AClickIsNotADrag) {
  // x and y are where the frame's corner must end. Only the last script moves the pointer while
  // the button is down, which gives 100 + 10 = 110 and 100 + 5 = 105.
  const struct {
    const char* script;
    SHORT x, y;
  } cases[] = {
      {"wait 100\ndown 1 200 250\nup 1 200 250\nwait 100\n", 100, 100},
      {"wait 100\ndown 1 130 120\nwait 600\nup 1 130 120\nwait 100\n", 100, 100},
      {"wait 100\nclick 1 300 250\nwait 100\n", 100, 100},
      {"wait 100\ndown 1 200 250\nup 1 200 250\nwait 600\ndown 1 200 250\nmoveby 10 5\nup 1\nwait 100\n", 110,
       105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    ASSERT_TRUE(Start({}));
    RunLoop();
    ExpectPlace(ViewerState.frame, c.x, c.y, 328, 296);
  }
}

// The arguments use the same edges as the command line: 100 + 328 = 428 and 100 + 296 = 396. With
// a loaded picture the name gets a "=" and the bitmap goes to the clipboard for the copy to take;
// the start picture is passed as "*", and after a failed load nothing is launched.
TEST_F(ViewerWindow, RightButtonWritesTheCopyForm) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 0, 0, 255));
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;  // "" when nothing happens
    bool clipboard;
  } cases[] = {
      {{}, "* 100 100 428 396", false},
      {{"a.bmp"}, "=a.bmp 100 100 428 396", true},
      {{"missing.bmp"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // Clears what the case before left, or the last case would find the second one's bitmap.
    std::filesystem::remove(ClipboardFile());
    ASSERT_TRUE(Start(c.arguments));
    // Puts in a program that exits at once, so no second viewer is launched. It has to follow
    // Start, which resolves the program file anew.
    std::snprintf(ViewerState.programFile, sizeof ViewerState.programFile, "%s", "/bin/true");
    Paint();
    WinSendMsg(ViewerState.client, WM_BUTTON2DOWN, 0, 0);
    EXPECT_STREQ(c.expected, ViewerState.copyArguments);
    EXPECT_EQ(c.clipboard, std::filesystem::exists(ClipboardFile()));
  }
}

TEST_F(ViewerWindow, RightButtonInACopyDoesNothing) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 0, 0, 255));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  // Fills the clipboard, so that the "=" session below has a picture and does nothing because it
  // is a copy, not because its load failed.
  WinSendMsg(ViewerState.client, WM_BUTTON1DBLCLK, 0, 0);
  ASSERT_TRUE(Start({"=a.bmp", "10", "20", "338", "316"}));
  std::snprintf(ViewerState.programFile, sizeof ViewerState.programFile, "%s", "/bin/true");
  Paint();
  ASSERT_NE(0u, ViewerState.picture);
  WinSendMsg(ViewerState.client, WM_BUTTON2DOWN, 0, 0);
  EXPECT_STREQ("", ViewerState.copyArguments);
  // Still 0, so no tracking was set up for the gesture either.
  EXPECT_EQ(0, ViewerState.track.cxBorder);
}

TEST_F(ViewerWindow, FailedLaunchLeavesTheFailureName) {
  ASSERT_TRUE(Start({}));
  Paint();
  std::snprintf(ViewerState.programFile, sizeof ViewerState.programFile, "%s",
                (root_.root() / "no-such-program").c_str());
  // When the launch fails, the buffer for the arguments ends up naming the program that could not
  // be run. Only the last part is searched for, since the directory before it is temporary.
  WinSendMsg(ViewerState.client, WM_BUTTON2DOWN, 0, 0);
  EXPECT_NE(std::string::npos, std::string(ViewerState.copyArguments).find("no-such-program"));
}

}  // namespace
}  // namespace viewertest
