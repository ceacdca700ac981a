// The viewer's view on a screen of 1024 x 768: pictures larger than the
// work area shown whole and shrunk, the own-size view, full screen, the
// keys and the wheel, and failed loads that are not read again at paints.
#include <gtest/gtest.h>

#include "fit.h"
#include "keys.h"
#include "viewer_harness.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace viewertest {
namespace {

constexpr LONG kBorder = 4, kTitle = 20, kButtons = kTitle + 8;
constexpr LONG kScreenWidth = 1024, kScreenHeight = 768;
// The largest picture area a frame on the whole screen leaves.
constexpr LONG kMaxWidth = kScreenWidth - 2 * kBorder;
constexpr LONG kMaxHeight = kScreenHeight - 2 * kBorder - kTitle - kButtons;

// An 8-bit BMP whose left part (x < split) is one colour and the rest another.
std::vector<unsigned char> TwoColourBmp8(int width, int height, int split) {
  std::vector<unsigned char> image = SolidBmp8(width, height, 255, 0, 0);  // entry 1: red
  const size_t palette = 26, pixels = 794, stride = (static_cast<size_t>(width) + 3) / 4 * 4;
  image[palette + 6] = 255;  // entry 2: blue
  for (int y = 0; y < height; ++y)
    for (int x = split; x < width; ++x) image[pixels + y * stride + x] = 2;
  return image;
}

class ViewerView : public ViewerTest {
 protected:
  ViewerView() : metrics_("PM_METRICS", "1024x768:4:20") {}

  void Key(USHORT virtualKey, USHORT character = 0, USHORT extraFlags = 0) {
    const USHORT flags = static_cast<USHORT>((virtualKey ? KC_VIRTUALKEY : 0) | (character ? KC_CHAR : 0) | extraFlags);
    WinSendMsg(ViewerState.client, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(character, virtualKey));
    Paint();
  }
  SWP Client() const { return PositionOf(ViewerState.client); }

  testenv::ScopedEnv metrics_;
};

TEST_F(ViewerView, LargePicturesAreShrunkWholeIntoTheWorkArea) {
  struct Case {
    int width, height;
    LONG drawWidth, drawHeight;  // the picture as drawn
  } cases[] = {
      {640, 480, 640, 480},                       // fits: its own size
      {kMaxWidth, kMaxHeight, kMaxWidth, kMaxHeight},  // just fits
      {kMaxWidth + 1, kMaxHeight, kMaxWidth, kMaxHeight - 1},
      {3000, 2000, kMaxWidth, 2000 * kMaxWidth / 3000},
      {1000, 3000, 1000 * kMaxHeight / 3000, kMaxHeight},
      // Sizes whose frame wrapped past 32767 and left the screen for good.
      {32760, 1, kMaxWidth, 1},
      {1, 32712, 1, kMaxHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    testenv::WriteFile(work_ / "big.bmp", SolidBmp8(c.width, c.height, 0, 255, 0));
    ASSERT_TRUE(Start({"big.bmp"}));
    const Screen screen = TakeScreen();
    const SWP frame = PositionOf(ViewerState.frame);
    const LONG areaWidth = std::max<LONG>(c.drawWidth, 320), areaHeight = std::max<LONG>(c.drawHeight, 240);
    EXPECT_EQ(areaWidth + 2 * kBorder, frame.cx);
    EXPECT_EQ(areaHeight + 2 * kBorder + kTitle + kButtons, frame.cy);
    // The whole frame on the screen, its lower-left corner kept where it fits.
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.cx, kScreenWidth);
    EXPECT_LE(frame.y + frame.cy, kScreenHeight);
    if (100 + frame.cx <= kScreenWidth) {
      EXPECT_EQ(100, frame.x);
    }
    // The picture fills its drawn size, centred: green inside, black beside.
    const POINTL origin = ClientOrigin();
    const LONG left = (areaWidth - c.drawWidth) / 2, bottom = (areaHeight - c.drawHeight) / 2 + kButtons;
    for (const POINTL p : {POINTL{left, bottom}, POINTL{left + c.drawWidth - 1, bottom + c.drawHeight - 1}}) {
      const RGB pel = screen.At(origin.x + p.x, origin.y + p.y);
      EXPECT_GE(pel.bGreen, 219);  // the loader's dither of pure green
      EXPECT_EQ(0, pel.bRed);
    }
    if (left > 0) {
      EXPECT_TRUE(screen.IsBlack(origin.x + left - 1, origin.y + bottom));
    }
  }
}

TEST_F(ViewerView, OwnSizeKeyShowsTheCentreAndShiftArrowsMoveTheView) {
  testenv::WriteFile(work_ / "wide.bmp", TwoColourBmp8(3000, 2000, 1500));
  Script("key z\n");
  ASSERT_TRUE(Start({"wide.bmp"}));
  const Screen screen = TakeScreen();
  EXPECT_EQ("wide.bmp", TextOf(ViewerState.frame));
  EXPECT_EQ(1, ViewerState.ownSize);
  SWP frame = PositionOf(ViewerState.frame);
  EXPECT_EQ(kScreenWidth, frame.cx);
  EXPECT_EQ(kScreenHeight, frame.cy);
  EXPECT_EQ((3000 - kMaxWidth) / 2, ViewerState.viewX);
  EXPECT_EQ((2000 - kMaxHeight) / 2, ViewerState.viewY);
  // The picture's middle column (red to its left, blue from it on) shows at
  // area column 1500 - viewX.
  const POINTL origin = ClientOrigin();
  const int y = origin.y + kButtons + 10;
  const LONG boundary = 1500 - ViewerState.viewX;
  // (The loader dithers pure red with reds 213 and 255, blue with 170 and 255.)
  auto red = [&](LONG x) { return screen.At(origin.x + x, y).bRed >= 213 && screen.At(origin.x + x, y).bBlue == 0; };
  auto blue = [&](LONG x) { return screen.At(origin.x + x, y).bBlue >= 170 && screen.At(origin.x + x, y).bRed == 0; };
  EXPECT_TRUE(red(0));
  EXPECT_TRUE(red(boundary - 1));
  EXPECT_TRUE(blue(boundary));
  EXPECT_TRUE(blue(kMaxWidth - 1));

  Key(VK_RIGHT, 0, KC_SHIFT);
  EXPECT_EQ((3000 - kMaxWidth) / 2 + kMaxWidth / 4, ViewerState.viewX);
  EXPECT_EQ(0u, ViewerState.pictureIndex);  // Shift + arrow only moves the view
  for (int i = 0; i < 10; ++i) Key(VK_LEFT, 0, KC_SHIFT);
  EXPECT_EQ(0, ViewerState.viewX);  // held to the picture's edge
  for (int i = 0; i < 10; ++i) Key(VK_UP, 0, KC_SHIFT);
  EXPECT_EQ(2000 - kMaxHeight, ViewerState.viewY);

  Key(0, 'z');  // back to the fitted view
  EXPECT_EQ(0, ViewerState.ownSize);
  frame = PositionOf(ViewerState.frame);
  EXPECT_EQ(2000 * kMaxWidth / 3000 + 2 * kBorder + kTitle + kButtons, frame.cy);
}

TEST_F(ViewerView, FullScreenCoversTheScreenAndGoesBackToTheSavedPlace) {
  struct Case {
    int width, height;
    LONG drawWidth, drawHeight;
  } cases[] = {
      {640, 480, 640, 480},                              // own size, centred on black
      {3000, 2000, kScreenWidth, 2000 * kScreenWidth / 3000},  // shrunk to the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    testenv::WriteFile(work_ / "p.bmp", SolidBmp8(c.width, c.height, 0, 255, 0));
    unsetenv("PM_INPUT");  // the place it has before full screen
    ASSERT_TRUE(Start({"p.bmp"}));
    Paint();
    const SWP before = PositionOf(ViewerState.frame);
    Script("key f11\n");
    ASSERT_TRUE(Start({"p.bmp"}));
    const Screen screen = TakeScreen();
    EXPECT_EQ(1, ViewerState.fullScreen);
    const POINTL origin = ClientOrigin();
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
    EXPECT_EQ(kScreenWidth, Client().cx);
    EXPECT_EQ(kScreenHeight, Client().cy);
    for (HWND button : {ViewerState.prevButton, ViewerState.nameButton})
      EXPECT_TRUE(PositionOf(button).fs & SWP_HIDE);
    const LONG left = (kScreenWidth - c.drawWidth) / 2, bottom = (kScreenHeight - c.drawHeight) / 2;
    EXPECT_GE(screen.At(left, bottom).bGreen, 219);
    EXPECT_GE(screen.At(left + c.drawWidth - 1, bottom + c.drawHeight - 1).bGreen, 219);
    if (bottom > 0) {
      EXPECT_TRUE(screen.IsBlack(left, bottom - 1));
    }
    if (left > 0) {
      EXPECT_TRUE(screen.IsBlack(left - 1, bottom));
    }

    Key(0, 'f');  // and back
    EXPECT_EQ(0, ViewerState.fullScreen);
    const SWP after = PositionOf(ViewerState.frame);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.cx, after.cx);
    EXPECT_EQ(before.cy, after.cy);
    EXPECT_FALSE(PositionOf(ViewerState.nameButton).fs & SWP_HIDE);
  }
}

TEST_F(ViewerView, KeysAndTheWheelShowTheNextAndPreviousPictures) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 255, 0, 0));
  testenv::WriteFile(work_ / "b.bmp", SolidBmp8(16, 16, 0, 255, 0));
  testenv::WriteFile(work_ / "c.bmp", SolidBmp8(16, 16, 0, 0, 255));
  auto shown = [] { return TextOf(ViewerState.frame); };
  auto wheel = [&](USHORT command) {
    WinSendMsg(ViewerState.client, WM_VSCROLL, 0, MPFROM2SHORT(0, command));
    Paint();
  };

  ASSERT_TRUE(Start({}));  // the start picture; the list offers a.bmp
  Paint();
  Key(VK_RIGHT);  // the picture on show is not in the list: the offered one
  EXPECT_EQ("a.bmp", shown());
  Key(VK_SPACE);
  EXPECT_EQ("b.bmp", shown());
  wheel(SB_LINEDOWN);
  EXPECT_EQ("c.bmp", shown());
  Key(VK_PAGEDOWN);  // at the end: nothing
  EXPECT_EQ("c.bmp", shown());
  Key(VK_LEFT);
  EXPECT_EQ("b.bmp", shown());
  wheel(SB_LINEUP);
  EXPECT_EQ("a.bmp", shown());
  Key(VK_END);
  EXPECT_EQ("c.bmp", shown());
  Key(VK_BACKSPACE);
  EXPECT_EQ("b.bmp", shown());
  Key(VK_HOME);
  EXPECT_EQ("a.bmp", shown());
  Key(VK_PAGEUP);  // at the start: nothing
  EXPECT_EQ("a.bmp", shown());
  EXPECT_NE(0u, ViewerState.picture);

  // Started on a picture, whose list is not built yet: the next one is the
  // one after it in the list.
  ASSERT_TRUE(Start({"b.bmp"}));
  Paint();
  Key(VK_RIGHT);
  EXPECT_EQ("c.bmp", shown());
}

TEST_F(ViewerView, DirectoryListArrowsOnlyStepAndEnterOpens) {
  std::filesystem::create_directories(work_ / "ONE");
  std::filesystem::create_directories(work_ / "TWO");
  ASSERT_TRUE(Start({}));
  Paint();
  Command(ModeButtonId);
  ASSERT_EQ(1, ViewerState.dirMode);
  const std::string first = ViewerState.dirEntry;
  Key(VK_DOWN);
  EXPECT_EQ(1u, ViewerState.dirIndex);
  Key(VK_RIGHT);
  EXPECT_EQ(2u, ViewerState.dirIndex);
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(0u, ViewerState.dirIndex);
  EXPECT_EQ(first, ViewerState.dirEntry);
  // Select the first sub-directory and open it.
  for (USHORT i = 0; i < ViewerState.dirCount; ++i) {
    if (std::string(ViewerState.dirEntry) == "[ONE]") break;
    Key(VK_DOWN);
  }
  ASSERT_STREQ("[ONE]", ViewerState.dirEntry);
  Key(VK_NEWLINE);
  EXPECT_NE(std::string::npos, TextOf(ViewerState.frame).find("ONE"));
}

TEST_F(ViewerView, QEscAndCtrlC) {
  // Ctrl+C copies the picture at its full size, however small it is shown.
  testenv::WriteFile(work_ / "big.bmp", SolidBmp8(3000, 2000, 255, 0, 0));
  ASSERT_TRUE(Start({"big.bmp"}));
  Paint();
  ASSERT_LT(PositionOf(ViewerState.frame).cx, 3000);
  Key(0, 'c', KC_CTRL);
  const std::vector<unsigned char> copy = testenv::ReadFile(ClipboardFile());
  ASSERT_GE(copy.size(), 26u);
  EXPECT_EQ(3000, copy[18] | copy[19] << 8);  // the core header's width and height
  EXPECT_EQ(2000, copy[20] | copy[21] << 8);

  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(16, 16, 255, 0, 0));
  for (const auto& [key, character] : {std::pair<USHORT, USHORT>{0, 'q'}, {VK_ESC, 0}}) {
    ASSERT_TRUE(Start({"a.bmp"}));
    Paint();
    WinSendMsg(ViewerState.client, WM_CHAR, MPFROM2SHORT((key ? KC_VIRTUALKEY : 0) | (character ? KC_CHAR : 0), 1),
               MPFROM2SHORT(character, key));
    // The first message waiting is the close the key asked for (without it
    // the null display's input would run out and ask the frame instead).
    QMSG message{};
    ASSERT_TRUE(WinGetMsg(ViewerState.anchorBlock, &message, 0, 0, 0));
    const bool quit = message.msg == WM_CLOSE && message.hwnd == ViewerState.client;
    EXPECT_TRUE(quit) << key << " " << character;
  }
}

TEST_F(ViewerView, AFailedLoadIsNotReadAgainUntilThePictureIsChosenAgain) {
  ASSERT_TRUE(Start({"late.bmp"}));
  Paint();
  EXPECT_EQ(0u, ViewerState.picture);
  EXPECT_EQ("ERROR", TextOf(ViewerState.frame));
  // The file appears: paints (a window drag makes many) do not read again.
  testenv::WriteFile(work_ / "late.bmp", SolidBmp8(16, 16, 255, 0, 0));
  for (int i = 0; i < 3; ++i) Paint();
  EXPECT_EQ(0u, ViewerState.picture);
  EXPECT_EQ("ERROR", TextOf(ViewerState.frame));
  EXPECT_EQ(32, ViewerState.pictureInfo.cx);  // the error picture
  // Choosing it again (the name button builds the list, then shows it).
  Command(NameButtonId);
  Command(NameButtonId);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ("late.bmp", TextOf(ViewerState.frame));
}

// A frame given a size by someone else (the user's border drag, the
// desktop's window manager) keeps it: the picture is fitted into the new
// picture area, shrunk when larger, at its own size centred on black when
// smaller; no frame is taken smaller than the smallest one (its title bar
// stays where it was put).
TEST_F(ViewerView, AFrameGivenASizeKeepsItAndThePictureIsFittedIntoIt) {
  struct Case {
    int width, height;
    SHORT y, cx, cy;             // the place given at x 50
    SHORT keptY, keptCx, keptCy;  // the frame's then
    LONG drawWidth, drawHeight;
  } cases[] = {
      {3000, 2000, 60, 608, 500, 60, 608, 500, 600, 400},  // shrunk into 600 x 444
      {200, 100, 60, 708, 500, 60, 708, 500, 200, 100},    // own size, centred in 700 x 444
      {3000, 2000, 300, 200, 100, 104, 328, 296, 320, 213},  // the smallest frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.cx << " x " << c.cy);
    testenv::WriteFile(work_ / "p.bmp", SolidBmp8(c.width, c.height, 0, 255, 0));
    ASSERT_TRUE(Start({"p.bmp"}));
    Paint();
    WinSetWindowPos(ViewerState.frame, HWND_TOP, 50, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
    const Screen screen = TakeScreen();
    ExpectPlace(ViewerState.frame, 50, c.keptY, c.keptCx, c.keptCy);
    EXPECT_EQ(c.keptCx - 100 - 2 * kBorder, PositionOf(ViewerState.nameButton).cx);  // the row along the bottom
    const LONG areaWidth = c.keptCx - 2 * kBorder, areaHeight = c.keptCy - 2 * kBorder - kTitle - kButtons;
    const LONG left = (areaWidth - c.drawWidth) / 2, bottom = (areaHeight - c.drawHeight) / 2 + kButtons;
    const POINTL origin = ClientOrigin();
    for (const POINTL p : {POINTL{left, bottom}, POINTL{left + c.drawWidth - 1, bottom + c.drawHeight - 1}}) {
      EXPECT_GE(screen.At(origin.x + p.x, origin.y + p.y).bGreen, 219) << p.x << "," << p.y;
    }
    EXPECT_TRUE(screen.IsBlack(origin.x + left + c.drawWidth / 2, origin.y + bottom + c.drawHeight));
    if (left > 0) {
      EXPECT_TRUE(screen.IsBlack(origin.x + left - 1, origin.y + bottom));
    }
  }
}

// The frame's own maximise box fills the work area (no window manager
// here) and the picture is fitted to it; browsing keeps the maximised size;
// the box again gives back the place and size before.
TEST_F(ViewerView, TheMaximiseBoxFillsTheWorkAreaAndRestoresThePlaceBefore) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(3000, 2000, 0, 255, 0));
  testenv::WriteFile(work_ / "b.bmp", SolidBmp8(200, 100, 0, 0, 255));
  auto clickMaximiseBox = [] {
    const SWP frame = PositionOf(ViewerState.frame);
    WinSendMsg(ViewerState.frame, WM_BUTTON1DOWN,
               MPFROM2SHORT(static_cast<USHORT>(frame.cx - kBorder - kTitle / 2),
                            static_cast<USHORT>(frame.cy - kBorder - kTitle / 2)),
               0);
  };
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  const SWP before = PositionOf(ViewerState.frame);
  clickMaximiseBox();
  Paint();
  SWP frame = PositionOf(ViewerState.frame);
  EXPECT_TRUE(frame.fs & SWP_MAXIMIZE);
  EXPECT_EQ(-kBorder, frame.x);
  EXPECT_EQ(-kBorder, frame.y);
  EXPECT_EQ(kScreenWidth + 2 * kBorder, frame.cx);
  EXPECT_EQ(kScreenHeight + 2 * kBorder, frame.cy);
  // Fitted again: shrunk to the client's width (1024 x 720 above the buttons).
  const PictureView view = ComputeView(ViewerState.pictureInfo.cx, ViewerState.pictureInfo.cy, frame);
  EXPECT_EQ(kScreenWidth, view.drawWidth);
  EXPECT_EQ(2000 * kScreenWidth / 3000, view.drawHeight);
  EXPECT_EQ(kScreenHeight - kTitle - kButtons, view.areaHeight);
  // The next picture, smaller, shows in the same maximised frame.
  Key(VK_RIGHT);
  EXPECT_EQ("b.bmp", TextOf(ViewerState.frame));
  frame = PositionOf(ViewerState.frame);
  EXPECT_TRUE(frame.fs & SWP_MAXIMIZE);
  EXPECT_EQ(kScreenWidth + 2 * kBorder, frame.cx);
  Key(VK_LEFT);
  clickMaximiseBox();
  Paint();
  EXPECT_FALSE(PositionOf(ViewerState.frame).fs & SWP_MAXIMIZE);
  ExpectPlace(ViewerState.frame, before.x, before.y, before.cx, before.cy);
}

// Maximised from a size the user gave it, the frame is restored to that size.
TEST_F(ViewerView, RestoringGivesBackASizeGivenBeforeMaximising) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(3000, 2000, 0, 255, 0));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  WinSetWindowPos(ViewerState.frame, HWND_TOP, 50, 60, 608, 500, SWP_MOVE | SWP_SIZE);
  Paint();
  WinSetWindowPos(ViewerState.frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
  Paint();
  EXPECT_EQ(kScreenWidth + 2 * kBorder, PositionOf(ViewerState.frame).cx);
  WinSetWindowPos(ViewerState.frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  Paint();
  ExpectPlace(ViewerState.frame, 50, 60, 608, 500);
}

// A size given to the frame holds for the picture on show; the next picture
// gets a frame of its own, as at the start. z in a given size shows the
// picture at its own size inside that frame.
TEST_F(ViewerView, TheNextPictureRefitsAResizedFrameAndOwnSizeStaysInIt) {
  testenv::WriteFile(work_ / "a.bmp", TwoColourBmp8(3000, 2000, 1500));
  testenv::WriteFile(work_ / "b.bmp", SolidBmp8(200, 100, 0, 0, 255));
  ASSERT_TRUE(Start({"a.bmp"}));
  Paint();
  WinSetWindowPos(ViewerState.frame, HWND_TOP, 50, 60, 608, 500, SWP_MOVE | SWP_SIZE);
  Paint();
  Key(0, 'z');
  SWP frame = PositionOf(ViewerState.frame);
  EXPECT_EQ(608, frame.cx);
  EXPECT_EQ(500, frame.cy);
  EXPECT_EQ((3000 - 600) / 2, ViewerState.viewX);
  EXPECT_EQ((2000 - 444) / 2, ViewerState.viewY);
  Key(0, 'z');
  Key(VK_RIGHT);
  EXPECT_EQ("b.bmp", TextOf(ViewerState.frame));
  ExpectPlace(ViewerState.frame, 50, 60, 328, 296);
}

}  // namespace
}  // namespace viewertest
