// Standard frames: creation, the client inside the frame, positions,
// texts and destruction.
#include "window_session.h"
#include "windows/input.h"

namespace {

using wintest::ReceivedOf;

class Frames : public wintest::WindowSession {};

HWND clientOutput = 0;

using wintest::ExpectPlace;

TEST_F(Frames, ClientHandleIsStoredBeforeItsCreateMessage) {
  Start();
  HWND seenDuringCreate = 1;
  wintest::reaction = [&](HWND, USHORT msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_CREATE) seenDuringCreate = clientOutput;
    return 0;
  };
  ULONG flags = wintest::kStandardFlags | 0x80000;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, &clientOutput);
  ASSERT_NE(frame, 0u);
  ASSERT_NE(clientOutput, 0u);
  EXPECT_EQ(seenDuringCreate, clientOutput);
  ASSERT_EQ(ReceivedOf(WM_CREATE).size(), 1u);
  EXPECT_EQ(ReceivedOf(WM_CREATE)[0].hwnd, clientOutput);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), clientOutput);
  EXPECT_EQ(WinQueryWindow(clientOutput, QW_PARENT, FALSE), frame);
}

TEST_F(Frames, RefusedCreateOrUnknownClassGivesNoWindow) {
  Start();
  wintest::reaction = [](HWND, USHORT msg, MPARAM, MPARAM) -> MRESULT { return msg == WM_CREATE ? 1 : 0; };
  ULONG flags = wintest::kStandardFlags;
  HWND client = 5;
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, &client), 0u);
  EXPECT_EQ(client, 0u);
  client = 5;
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "NONE", "", 0, 0, 256, &client), 0u);
  EXPECT_EQ(client, 0u);
  EXPECT_EQ(WinCreateStdWindow(0xDEAD, 0, &flags, "REC", "", 0, 0, 256, &client), 0u);
}

TEST_F(Frames, ClientFillsTheFrameBelowTheTitleBar) {
  Start("", "800x600:6:24");
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 6);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER), 6);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 24);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 600);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), 800);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN), 576);

  HWND client = 0;
  HWND frame = CreateShownFrame(10, 20, 300, 200, &client);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.y, 20);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
  EXPECT_TRUE(swp.fs & SWP_SHOW);
  ASSERT_TRUE(WinQueryWindowPos(client, &swp));
  EXPECT_EQ(swp.x, 6);
  EXPECT_EQ(swp.y, 6);
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(client, &r));
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.yBottom, 0);
  EXPECT_EQ(r.xRight, 288);
  EXPECT_EQ(r.yTop, 164);

  auto sizes = ReceivedOf(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().hwnd, client);
  EXPECT_EQ(sizes.back().mp2, MPFROM2SHORT(288, 164));

  // The same place again changes nothing and sends nothing.
  WinSetWindowPos(frame, HWND_TOP, 10, 20, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  EXPECT_EQ(ReceivedOf(WM_SIZE).size(), sizes.size());
}

TEST_F(Frames, FrameOfStyleZeroStaysHiddenUntilShown) {
  Start("end\n");
  ULONG flags = wintest::kStandardFlags;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, &client);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_TRUE(swp.fs & SWP_HIDE);
  RunLoop();
  EXPECT_TRUE(ReceivedOf(WM_PAINT).empty());

  WinSetWindowPos(frame, HWND_TOP, 100, 100, 328, 288, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  RunLoop();
  EXPECT_EQ(ReceivedOf(WM_PAINT).size(), 1u);
}

TEST_F(Frames, TextsAreKeptAndDestroyedWindowsAreGone) {
  Start();
  HWND client = 0;
  HWND frame = CreateShownFrame(0, 0, 200, 100, &client);
  HWND button = WinCreateWindow(client, WC_BUTTON, "|<", WS_VISIBLE, 0, 0, 40, 28, client, HWND_TOP, 263, nullptr,
                                nullptr);
  ASSERT_NE(button, 0u);
  ASSERT_TRUE(WinSetWindowText(frame, "quilvo 1.0"));
  char text[32];
  EXPECT_EQ(WinQueryWindowText(frame, sizeof text, text), 10);
  EXPECT_STREQ(text, "quilvo 1.0");
  EXPECT_EQ(WinQueryWindowText(frame, 4, text), 3);
  EXPECT_STREQ(text, "qui");

  ASSERT_TRUE(WinDestroyWindow(frame));
  ASSERT_EQ(ReceivedOf(WM_DESTROY).size(), 1u);
  EXPECT_EQ(ReceivedOf(WM_DESTROY)[0].hwnd, client);
  RECTL r;
  for (HWND gone : {frame, client, button}) {
    EXPECT_FALSE(WinQueryWindowRect(gone, &r));
    EXPECT_FALSE(WinSetWindowText(gone, "x"));
    EXPECT_FALSE(WinDestroyWindow(gone));
  }
  // Handles are not reused.
  HWND again = CreateShownFrame(0, 0, 200, 100, &client);
  EXPECT_NE(again, frame);
  EXPECT_NE(client, button);
}

}  // namespace

namespace {

// The frame's own parts: frame (100, 100) 328 x 296 on a 640 x 480 screen,
// title bar from y 372 to 392, its boxes 20 wide.
TEST_F(Frames, FramePartsMoveSizeMaximiseMinimiseAndClose) {
  struct Case {
    const char* script;
    SHORT x, y, cx, cy;
  } cases[] = {
      {"down 1 250 380\nmoveby 30 -40\nup 1\n", 130, 60, 328, 296},   // title bar
      {"down 1 250 380\nmoveby 3 -3\nup 1\n", 100, 100, 328, 296},     // title bar, within a click's reach
      {"dblclick 1 250 380\n", -4, -4, 648, 488},                     // title bar double-click: maximise
      {"dblclick 1 250 380\ndblclick 1 250 470\n", 100, 100, 328, 296},  // and restore
      {"down 1 427 250\nmoveby 20 0\nup 1\n", 100, 100, 348, 296},    // right border
      {"click 1 415 380\n", -4, -4, 648, 488},                        // maximise
      {"click 1 415 380\nclick 1 635 470\n", 100, 100, 328, 296},    // and restore
      {"dblclick 1 110 380\n", 100, 100, 328, 296},                   // system menu: close
      {"click 1 395 380\n", 8, 8, 40, 40},                            // minimise to the icon row
      {"click 1 395 380\ndblclick 1 20 20\n", 100, 100, 328, 296},   // and restore
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int closes = 0;
    const HWND frame = PlayOnFrame(std::string(c.script) + "wait 0\nscreenshot " + Path("s.bmp") + "\n", &closes);
    ExpectPlace(frame, c.x, c.y, c.cx, c.cy);
    // The end of the input closes too: a close from the system menu comes first.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(wintest::ReceivedOf(WM_BUTTON1DOWN).empty());
    TearDown();
    hab_ = 0;
  }
}

// The same frame with a largest size: a border drag stops there; kept at one
// size (largest = smallest), no drag, box or double-click changes its size,
// and the title bar still moves it.
TEST_F(Frames, ALargestSizeBoundsDragsAndAFixedSizeDoesNotMaximise) {
  struct Case {
    const char* script;
    LONG most;  // largest width and height over the frame's own
    SHORT x, y, cx, cy;
  } cases[] = {
      {"down 1 427 250\nmoveby 100 0\nup 1\n", 20, 100, 100, 348, 296},        // right border, to the largest
      {"down 1 101 101\nmoveby -50 -50\nup 1\n", 20, 80, 80, 348, 316},        // corner, to the largest
      {"down 1 427 250\nmoveby 100 0\nup 1\n", 0, 100, 100, 328, 296},         // fixed: right border
      {"down 1 101 101\nmoveby -50 -50\nup 1\n", 0, 100, 100, 328, 296},       // fixed: corner
      {"click 1 415 380\n", 0, 100, 100, 328, 296},                              // fixed: maximise box
      {"dblclick 1 250 380\n", 0, 100, 100, 328, 296},                           // fixed: title bar double-click
      {"down 1 250 380\nmoveby 30 -40\nup 1\n", 0, 130, 60, 328, 296},         // fixed: the title bar moves it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(std::string(c.script) + "wait 0\n", "640x480:4:20");
    HWND client = 0;
    HWND frame = CreateShownFrame(100, 100, 328, 296, &client);
    EXPECT_TRUE(WinSetMinTrackSize(frame, 328, 296));
    EXPECT_TRUE(WinSetMaxTrackSize(frame, 328 + c.most, 296 + c.most));
    RunLoop();
    ExpectPlace(frame, c.x, c.y, c.cx, c.cy);
    TearDown();
    hab_ = 0;
  }
}

}  // namespace

namespace {

// No frame of the desktop that fits the work area (the screen here) goes
// beyond it, its sizing border aside: one placed off the screen comes back,
// one whose 16-bit size wrapped keeps its title bar on the screen. A larger
// frame keeps its size, covering the work area across, its title bar at the
// top. A frame whose client covers exactly the whole screen stays so.
TEST_F(Frames, FramesStayOnTheWorkArea) {
  Start("", "640x480:4:20");
  const struct {
    SHORT x, y, cx, cy;
    SHORT keptX, keptY, keptCx, keptCy;
  } cases[] = {
      {100, 100, 328, 296, 100, 100, 328, 296},
      {-4, -4, 648, 488, -4, -4, 648, 488},            // borders just outside
      {0, 0, 2000, 1500, -4, 484 - 1500, 2000, 1500},  // larger than the screen
      {100, 100, 848, 412, -4, 72, 848, 412},          // wider than the screen
      {-500, 0, 848, 412, 644 - 848, 0, 848, 412},     // moved to show its right part
      {600, 450, 100, 100, 544, 384, 100, 100},        // partly beyond the top right
      {-300, -300, 100, 100, -4, -4, 100, 100},        // beyond the bottom left
      {10, 20, static_cast<SHORT>(32768), 300, 10, 20, 68, 300},  // a width that wrapped
      {-4, -4, 648, 508, -4, -4, 648, 508},            // client over the whole screen
  };
  HWND client = 0;
  const HWND frame = CreateShownFrame(0, 0, 100, 100, &client);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
    WinSetWindowPos(frame, HWND_TOP, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
    ExpectPlace(frame, c.keptX, c.keptY, c.keptCx, c.keptCy);
  }
}

// A place the desktop's window manager gives is kept, except that a frame
// that fits the work area, placed by the manager instead of where the
// program asked (as it showed it, or with a new size) so that it reaches
// past the work area, is cut to the part on it (but for its sizing
// border), never below its least size.
TEST_F(Frames, APlaceTheDesktopGaveIsKeptAndWhenOverruledCutToTheWorkArea) {
  Start("", "640x480:4:20");
  const struct {
    bool overruled, maximised;
    LONG x, y, cx, cy;
    SHORT keptX, keptY, keptCx, keptCy;
  } cases[] = {
      {true, false, 100, -100, 328, 296, 100, -4, 328, 200},   // below the screen
      {true, false, 500, 100, 328, 296, 500, 100, 144, 296},   // past its right edge
      {false, false, 100, -100, 328, 296, 100, -100, 328, 296},  // a move of the manager's own: kept
      {true, false, 0, 0, 848, 412, 0, 0, 848, 412},           // larger than the work area
      {true, true, 100, -100, 328, 296, 100, -100, 328, 296},  // maximised: the manager's place
  };
  HWND client = 0;
  const HWND frame = CreateShownFrame(100, 100, 328, 296, &client);
  auto placeByManager = [&](LONG x, LONG y, LONG cx, LONG cy, bool overruled) {
    drv::InputEvent placed;
    placed.type = drv::EventType::FramePlaced;
    placed.window = frame;
    placed.x = x;
    placed.y = y;
    placed.cx = cx;
    placed.cy = cy;
    placed.overruled = overruled;
    win::HandleInputEvent(placed);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overruled << " " << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
    if (c.maximised) WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    placeByManager(c.x, c.y, c.cx, c.cy, c.overruled);
    ExpectPlace(frame, c.keptX, c.keptY, c.keptCx, c.keptCy);
    // The program asking for the same place again leaves it there.
    WinSetWindowPos(frame, HWND_TOP, c.keptX, c.keptY, c.keptCx, c.keptCy, SWP_MOVE | SWP_SIZE);
    ExpectPlace(frame, c.keptX, c.keptY, c.keptCx, c.keptCy);
  }
  // Never cut below the least size the program takes.
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 328, 296, SWP_MOVE | SWP_SIZE | SWP_RESTORE);
  WinSetMinTrackSize(frame, 328, 250);
  placeByManager(100, -100, 328, 296, true);
  ExpectPlace(frame, 100, -100, 328, 296);
}

}  // namespace
