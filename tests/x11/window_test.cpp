// The frames' X windows on the X11 display: their place, names and hints,
// the screen surface reaching them through the device colour table, the
// close request, the screenshot at the end of the loop, and the displays it
// refuses.
#include "program_runner.h"
#include "x11_session.h"

namespace {

using x11test::ReceivedOf;

class X11Window : public x11test::X11Session {};

// A frame of the desktop is a top-level X window at the frame's place,
// titled with the frame text, with the hints a desktop program gives.
TEST_F(X11Window, AFrameIsATopLevelWindowAtItsPlaceWithItsTitle) {
  Start("400x300:4:20");
  const HWND frame = CreateShownFrame(40, 50, 200, 124);
  ASSERT_NE(window_, 0u);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(probe_, window_, &attributes));
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(probe_, window_, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 300 - 50 - 124);
  EXPECT_EQ(attributes.width, 200);
  EXPECT_EQ(attributes.height, 124);

  XClassHint classHint;
  ASSERT_TRUE(XGetClassHint(probe_, window_, &classHint));
  EXPECT_STREQ(classHint.res_name, program_invocation_short_name);
  XFree(classHint.res_name);
  XFree(classHint.res_class);
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(probe_, window_, &protocols, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(protocols[0], XInternAtom(probe_, "WM_DELETE_WINDOW", False));
  EXPECT_EQ(protocols[1], XInternAtom(probe_, "_NET_WM_PING", False));
  XFree(protocols);
  EXPECT_EQ(Cardinal(window_, "_NET_WM_PID"), static_cast<long>(getpid()));

  // A new frame text is the new title, at once.
  WinSetWindowText(frame, "caf\xe9");
  ASSERT_TRUE(PumpUntil([this] { return ViewableWindowTitled("caf\xe9") == window_; }));
  EXPECT_EQ(Utf8Property(window_, "_NET_WM_NAME"), "caf\xc3\xa9");
  XTextProperty name{};
  ASSERT_TRUE(XGetWMName(probe_, window_, &name));
  EXPECT_EQ(name.encoding, XA_STRING);  // Latin-1, as the layer's text is
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "caf\xe9");
  XFree(name.value);
}

TEST_F(X11Window, WithoutMetricsTheScreenIsTheRoot) {
  Start("");
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1280);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 1024);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 20);
  RECTL work;
  ASSERT_TRUE(WinQueryWorkArea(HWND_DESKTOP, &work));
  EXPECT_EQ(work.xRight, 1280);
  EXPECT_EQ(work.yTop, 1024);
}

// The work area is the manager's _NET_WORKAREA, followed when it changes.
TEST_F(X11Window, TheWorkAreaFollowsTheDesktopsWorkArea) {
  Start("");
  CreateShownFrame(40, 50, 200, 124);
  const unsigned long area[4] = {0, 30, 1280, 994};  // a panel 30 rows high at the top
  XChangeProperty(probe_, DefaultRootWindow(probe_), XInternAtom(probe_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
  XSync(probe_, False);
  RECTL work{};
  ASSERT_TRUE(PumpUntil([&] { return WinQueryWorkArea(HWND_DESKTOP, &work) && work.yTop == 1024 - 30; }));
  EXPECT_EQ(work.xLeft, 0);
  EXPECT_EQ(work.yBottom, 0);
  EXPECT_EQ(work.xRight, 1280);
}

// Without _NET_WORKAREA the work area is the screen less the struts other
// windows reserve, followed as they change, come and go.
TEST_F(X11Window, WithoutTheManagersWorkAreaTheStrutsAreLeftOut) {
  Start("");
  CreateShownFrame(40, 50, 200, 124);
  const ::Window dock = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1280, 32, 0, 0, 0);
  // 32 rows at the top, over the whole width.
  const unsigned long top[12] = {0, 0, 32, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
  const Atom partial = XInternAtom(probe_, "_NET_WM_STRUT_PARTIAL", False);
  XChangeProperty(probe_, dock, partial, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(top),
                  12);
  XMapWindow(probe_, dock);
  XSync(probe_, False);
  RECTL work{};
  ASSERT_TRUE(PumpUntil([&] { return WinQueryWorkArea(HWND_DESKTOP, &work) && work.yTop == 1024 - 32; }));
  EXPECT_EQ(work.yBottom, 0);
  EXPECT_EQ(work.xRight, 1280);
  // Moved to the left edge, 48 columns wide, with the older property.
  XDeleteProperty(probe_, dock, partial);
  const unsigned long left[4] = {48, 0, 0, 0};
  XChangeProperty(probe_, dock, XInternAtom(probe_, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(left), 4);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return WinQueryWorkArea(HWND_DESKTOP, &work) && work.xLeft == 48; }));
  EXPECT_EQ(work.yTop, 1024);
  XUnmapWindow(probe_, dock);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return WinQueryWorkArea(HWND_DESKTOP, &work) && work.xLeft == 0; }));
  EXPECT_EQ(work.xRight, 1280);
  EXPECT_EQ(work.yTop, 1024);
}

// Among several windows on the root when the layer starts, only the struts
// of the viewable one are left out of the work area: not those of a window
// not mapped, nor of the windows without struts around it.
TEST_F(X11Window, AtTheStartOnlyTheStrutsOfViewableWindowsAreLeftOut) {
  const ::Window root = DefaultRootWindow(probe_);
  const Atom partial = XInternAtom(probe_, "_NET_WM_STRUT_PARTIAL", False);
  auto reserve = [&](::Window window, const unsigned long (&strut)[12]) {
    XChangeProperty(probe_, window, partial, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
  };
  for (int i = 0; i < 6; ++i) XMapWindow(probe_, XCreateSimpleWindow(probe_, root, 20 * i, 20 * i, 50, 50, 0, 0, 0));
  XSetWindowAttributes popup{};
  popup.override_redirect = True;
  XMapWindow(probe_, XCreateWindow(probe_, root, 300, 300, 40, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect, &popup));
  // A panel of 40 rows at the bottom, over the whole width; a window never
  // mapped reserves 60 columns on the left.
  const ::Window panel = XCreateSimpleWindow(probe_, root, 0, 1024 - 40, 1280, 40, 0, 0, 0);
  reserve(panel, {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1279});
  XMapWindow(probe_, panel);
  reserve(XCreateSimpleWindow(probe_, root, 0, 0, 60, 1024, 0, 0, 0), {60, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0});
  XSync(probe_, False);
  Start("");
  RECTL work{};
  ASSERT_TRUE(WinQueryWorkArea(HWND_DESKTOP, &work));
  EXPECT_EQ(work.xLeft, 0);
  EXPECT_EQ(work.yBottom, 40);
  EXPECT_EQ(work.xRight, 1280);
  EXPECT_EQ(work.yTop, 1024);
  // The panel's strut is followed from the start: taken away, the work
  // area is the whole screen again.
  CreateShownFrame(40, 50, 200, 124);
  XDeleteProperty(probe_, panel, partial);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return WinQueryWorkArea(HWND_DESKTOP, &work) && work.yBottom == 0; }));
  EXPECT_EQ(work.xLeft, 0);
}

// Two monitors of RandR's (the root split by xrandr --setmonitor): a frame
// belongs to the one holding most of it, and its work area and monitor
// area are that one's.
TEST_F(X11Window, AFrameBelongsToTheMonitorHoldingMostOfIt) {
  if (access("/usr/bin/xrandr", X_OK) != 0) GTEST_SKIP() << "xrandr is missing (Debian package x11-xserver-utils)";
  for (const char* words : {"left 640/169x1024/271+0+0 screen", "right 640/169x1024/271+640+0 none"}) {
    std::vector<std::string> argv = {"/usr/bin/xrandr", "--setmonitor"};
    for (const std::string& word : testenv::Split(words, ' ')) argv.push_back(word);
    ASSERT_EQ(testenv::RunProgram(argv).status, 0);
  }
  // The pointer on the right monitor: a new frame opens there.
  XTestFakeMotionEvent(probe_, DefaultScreen(probe_), 1000, 500, CurrentTime);
  XSync(probe_, False);
  Start("");
  // Right of the split, reaching 60 pels into the left monitor.
  const HWND frame = CreateShownFrame(700, 50, 200, 124);
  RECTL area{}, work{};
  ASSERT_TRUE(WinQueryMonitorArea(frame, &area));
  EXPECT_EQ(area.xLeft, 640);
  EXPECT_EQ(area.xRight, 1280);
  EXPECT_EQ(area.yBottom, 0);
  EXPECT_EQ(area.yTop, 1024);
  ASSERT_TRUE(WinQueryWorkArea(frame, &work));
  EXPECT_EQ(work.xLeft, 640);
  // Maximised, it fills that monitor's work area.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, 640 - 4);
  EXPECT_EQ(swp.cx, 640 + 8);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  // Moved mostly onto the left monitor, it belongs there.
  WinSetWindowPos(frame, HWND_TOP, 500, 50, 200, 124, SWP_MOVE);
  ASSERT_TRUE(WinQueryMonitorArea(frame, &area));
  EXPECT_EQ(area.xLeft, 0);
  EXPECT_EQ(area.xRight, 640);
}

TEST_F(X11Window, PaintReachesTheWindowInTheDeviceColoursRowsFlipped) {
  Start();
  // The client's lower half red, its upper half blue.
  x11test::PaintClientWith([](HPS hps, RECTL& r) {
    const LONG middle = r.yTop / 2;
    RECTL lower{r.xLeft, r.yBottom, r.xRight, middle}, upper{r.xLeft, middle, r.xRight, r.yTop};
    WinFillRect(hps, &lower, CLR_RED);
    WinFillRect(hps, &upper, CLR_BLUE);
  });
  CreateShownFrame(40, 50, 200, 124);  // client at screen (44, 54), 192 x 96
  // Input queued now comes after the paint and its presentation.
  MovePointer(200, 120);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_PAINT).empty() && !ReceivedOf(WM_MOUSEMOVE).empty(); }));

  const unsigned long red = DeviceRgb(gfx::LogicalColourToDevice(CLR_RED));
  const unsigned long blue = DeviceRgb(gfx::LogicalColourToDevice(CLR_BLUE));
  EXPECT_EQ(red, 0xFF0000u);
  EXPECT_EQ(PixelAt(50, 60), red);
  EXPECT_EQ(PixelAt(50, 140), blue);
  EXPECT_EQ(DifferingPels(), 0);
}

TEST_F(X11Window, ExposedPartsAreShownAgain) {
  Start();
  CreateShownFrame(40, 50, 200, 124);
  MovePointer(200, 120);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_MOUSEMOVE).empty(); }));
  // A window of the probe's over the layer's, then gone again.
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(probe_, DefaultScreen(probe_));
  attributes.override_redirect = True;
  ::Window cover = XCreateWindow(probe_, DefaultRootWindow(probe_), 0, 0, 400, 300, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(probe_, cover);
  XSync(probe_, False);
  XDestroyWindow(probe_, cover);
  XSync(probe_, False);
  x11test::received.clear();
  // The exposure comes before this move.
  MovePointer(210, 120);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_MOUSEMOVE).empty(); }));
  EXPECT_EQ(DifferingPels(), 0);
}

// A frame made smaller and larger again shows the screen surface at every
// size: a size no wider and no taller takes over the memory of the one
// before, a wider or taller one makes new memory, and the largest are
// taken in bands on the cores (rows in stripes of colours, so a row out of
// place shows). The
// desktop behind the frames, which X never shows, is left undrawn.
TEST_F(X11Window, EverySizeOfAFrameShowsTheScreen) {
  const testenv::ScopedEnv noScreenshot("PM_SCREENSHOT", "");  // a screenshot would show the desktop
  Start("1280x1000:4:20");
  x11test::PaintClientWith([](HPS hps, RECTL& r) {
    for (LONG y = r.yBottom, stripe = 0; y < r.yTop; y += 3, ++stripe) {
      RECTL left{r.xLeft, y, r.xRight / 3, std::min(y + 3, r.yTop)}, right{r.xRight / 3, y, r.xRight, left.yTop};
      WinFillRect(hps, &left, stripe % 2 ? CLR_RED : CLR_YELLOW);
      WinFillRect(hps, &right, 1 + stripe % 15);
    }
  });
  const HWND frame = CreateShownFrame(40, 50, 200, 124);
  const struct {
    SHORT cx, cy;
  } sizes[] = {{200, 124}, {150, 100}, {120, 90}, {260, 160}, {1100, 900}, {900, 880}, {1000, 600}, {300, 200}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
    WinSetWindowPos(frame, HWND_TOP, 40, 50, size.cx, size.cy, SWP_SIZE | SWP_MOVE);
    x11test::received.clear();
    MovePointer(60 + size.cx % 7, 70);  // inside the client at every size
    ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_MOUSEMOVE).empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return DifferingPels() == 0; }));
  }
  EXPECT_EQ(gfx::ScreenPels()[0], 0);  // the desktop's corner, never filled
}

TEST_F(X11Window, DeleteWindowEndsTheLoopWithTheScreenshotWritten) {
  Start();
  CreateShownFrame(40, 50, 200, 124);
  testenv::SendCloseRequest(probe_, window_);
  ASSERT_TRUE(RunLoop());
  EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
  const std::vector<unsigned char> bmp = testenv::ReadFile(Path("screen.bmp"));
  ASSERT_EQ(bmp.size(), 794u + 400u * 300u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[18] | bmp[19] << 8, 400);
  EXPECT_EQ(bmp[20] | bmp[21] << 8, 300);
}

class X11Scaled : public x11test::X11Session {
 protected:
  testenv::ScopedEnv doubled_{"PM_SCALE", "2"};
};

// At scale 2 every layer pel is 2 x 2 X pixels: the screen is half the root
// each way, and the frame's window twice its size.
TEST_F(X11Scaled, EachPelIsScaleByScalePixels) {
  Start("");
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 512);
  CreateShownFrame(40, 50, 200, 124);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(probe_, window_, &attributes));
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(probe_, window_, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 2 * (512 - 50 - 124));
  EXPECT_EQ(attributes.width, 400);
  EXPECT_EQ(attributes.height, 248);
}

}  // namespace

namespace {

// WinInitialize on the X11 display where it cannot work: the reason on the
// standard error stream, and no anchor block.
std::string FailedStart() {
  testenv::ScopedEnv driver("PM_DISPLAY", "x11");
  testing::internal::CaptureStderr();
  const HAB hab = WinInitialize(0);
  std::string error = testing::internal::GetCapturedStderr();
  if (hab != 0) {
    WinTerminate(hab);
    return "started";
  }
  return error;
}

TEST(X11Refusal, WithoutDisplayTheLayerDoesNotStart) {
  testenv::ScopedEnv display("DISPLAY", "");
  EXPECT_NE(FailedStart().find("DISPLAY is not set"), std::string::npos);
}

TEST(X11Refusal, AServerThatCannotBeOpenedIsNamed) {
  testenv::ScopedEnv display("DISPLAY", "/nonexistent/socket:0");
  EXPECT_NE(FailedStart().find("cannot open the X display \"/nonexistent/socket:0\""), std::string::npos);
}

TEST(X11Refusal, AVisualOtherThanTrueColorOf24BitsIsRefused) {
  if (access(testenv::kXvfb, X_OK) != 0) GTEST_SKIP() << testenv::kXvfb << " is missing (Debian package xvfb)";
  testenv::XvfbServer server("640x480x16");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  testenv::ScopedEnv display("DISPLAY", server.display());
  EXPECT_NE(FailedStart().find("not TrueColor of depth 24 or 32 (depth 16)"), std::string::npos);
}

}  // namespace
