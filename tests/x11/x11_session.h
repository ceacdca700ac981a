// A window-services session on the X11 display for one test: an Xvfb of its
// own (no window manager), the layer started on it with PM_DISPLAY=x11 at
// scale 1, a second connection (the probe) that looks at the frames' X
// windows and sends them input through XTEST, and the class "REC" whose
// procedure records every message. The layer's screen is the top left part
// of the root that PM_METRICS gives.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/colours.h"
#include "graphics/screen.h"
#include "platform/platform.h"
#include "recording_class.h"
#include "isolated_env.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "x_close_request.h"
#include "x_probe.h"

namespace x11test {

using testenv::Received;
using testenv::reaction;
using testenv::received;
using testenv::ReceivedOf;
using testenv::kXvfb;
using testenv::XvfbServer;

// The recording class's paint from now on: draw on the client's whole
// rectangle, between WinBeginPaint and WinEndPaint; other messages go to
// the default procedure.
inline void PaintClientWith(std::function<void(HPS, RECTL&)> draw) {
  reaction = [draw = std::move(draw)](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    draw(hps, r);
    WinEndPaint(hps);
    return 0;
  };
}

// The timer that ends a wait for input that never came.
constexpr USHORT kWatchdog = 77;
constexpr ULONG kWatchdogMs = 20000;
// The timer that lets a wait look at the server again.
constexpr USHORT kTick = 78;
constexpr ULONG kTickMs = 20;
constexpr const char* kTitle = "REC frame";

class X11Session : public ::testing::Test {
 protected:
  X11Session() {
    env_.Set("DISPLAY", server_.display())
        .Set("PM_DISPLAY", "x11")
        .Set("PM_SCALE", "1")
        .Set("PM_SCREENSHOT", Path("screen.bmp"))
        .Apply();
  }

  void SetUp() override {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << kXvfb << " is missing (Debian package xvfb)";
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    xprobe_ = std::make_unique<testenv::XProbe>(server_.display());
    probe_ = xprobe_->display();
    ASSERT_NE(probe_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(probe_, &event, &error, &major, &minor));
  }

  // Starts the layer on the server, with PM_METRICS as given (empty: unset).
  void Start(const std::string& metrics = "400x300:4:20") {
    metrics_.emplace_back(std::make_unique<testenv::ScopedEnv>("PM_METRICS", metrics));
    ASSERT_NO_FATAL_FAILURE(testenv::StartRecordingLayer(&hab_, &hmq_));
  }

  // A standard frame with a REC client titled kTitle, placed (screen
  // coordinates) and shown; window_ is its X window once it is mapped.
  HWND CreateShownFrame(SHORT x, SHORT y, SHORT cx, SHORT cy) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", kTitle, 0, 0, 256, &client_);
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    EXPECT_TRUE(PumpUntil([this] { return (window_ = ViewableWindowTitled(kTitle)) != 0; }));
    return frame;
  }

  // The viewable X window titled title, anywhere in the tree (a window
  // manager puts its frames between the root and the window).
  ::Window ViewableWindowTitled(const std::string& title) {
    const std::vector<::Window> found = xprobe_->WindowsNamed(title);
    return found.empty() ? 0 : found[0];
  }

  // Runs the message loop until done() holds; false when the loop ended or
  // the watchdog fired first.
  bool PumpUntil(const std::function<bool()>& done) {
    WinStartTimer(hab_, client_, kWatchdog, kWatchdogMs);
    WinStartTimer(hab_, client_, kTick, kTickMs);
    QMSG msg;
    bool result = true;
    while (!done()) {
      if (!WinGetMsg(hab_, &msg, 0, 0, 0) || (msg.msg == WM_TIMER && SHORT1FROMMP(msg.mp1) == kWatchdog)) {
        result = false;
        break;
      }
      WinDispatchMsg(hab_, &msg);
    }
    WinStopTimer(hab_, client_, kWatchdog);
    WinStopTimer(hab_, client_, kTick);
    return result;
  }

  // Runs the message loop until WinGetMsg returns FALSE; false when the
  // watchdog fired first.
  bool RunLoop() {
    WinStartTimer(hab_, client_, kWatchdog, kWatchdogMs);
    QMSG msg;
    while (WinGetMsg(hab_, &msg, 0, 0, 0)) {
      if (msg.msg == WM_TIMER && SHORT1FROMMP(msg.mp1) == kWatchdog) return false;
      WinDispatchMsg(hab_, &msg);
    }
    return true;
  }

  void TearDown() override {
    testenv::EndRecordingLayer(hab_, hmq_);
  }

  // Screen coordinates (y upwards) as X root coordinates.
  void ToRoot(LONG x, LONG y, int* rootX, int* rootY) {
    *rootX = static_cast<int>(x);
    *rootY = static_cast<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - y);
  }

  void MovePointer(LONG x, LONG y) {
    int rx = 0, ry = 0;
    ToRoot(x, y, &rx, &ry);
    XTestFakeMotionEvent(probe_, DefaultScreen(probe_), rx, ry, CurrentTime);
    XSync(probe_, False);
  }

  void Button(unsigned xButton, bool down) {
    XTestFakeButtonEvent(probe_, xButton, down ? True : False, CurrentTime);
    XSync(probe_, False);
  }

  void Key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, symbol), down ? True : False, CurrentTime);
    XSync(probe_, False);
  }

  // Keys go to the frame's window from now on.
  void FocusLayerWindow() {
    XSetInputFocus(probe_, window_, RevertToPointerRoot, CurrentTime);
    XSync(probe_, False);
  }

  // The X pixel at screen coordinates as 0xRRGGBB.
  unsigned long PixelAt(LONG x, LONG y) {
    int rx = 0, ry = 0;
    ToRoot(x, y, &rx, &ry);
    XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // The colour the screen surface holds at screen coordinates, as 0xRRGGBB.
  static unsigned long SurfaceAt(LONG x, LONG y) {
    const BYTE index = gfx::ScreenPels()[static_cast<size_t>(y) * gfx::ScreenWidth() + x];
    return DeviceRgb(index);
  }

  static unsigned long DeviceRgb(BYTE index) {
    const RGB& c = gfx::DeviceTable()[index];
    return static_cast<unsigned long>(c.bRed) << 16 | static_cast<unsigned long>(c.bGreen) << 8 | c.bBlue;
  }

  // Pels of the client's frame where the X screen differs from the screen
  // surface.
  long DifferingPels() {
    SWP swp;
    WinQueryWindowPos(WinQueryWindow(client_, QW_PARENT, FALSE), &swp);
    const LONG h = gfx::ScreenHeight();
    XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), swp.x, static_cast<int>(h - swp.y - swp.cy),
                              static_cast<unsigned>(swp.cx), static_cast<unsigned>(swp.cy), AllPlanes, ZPixmap);
    if (image == nullptr) return swp.cx * swp.cy;
    long differing = 0;
    for (LONG y = 0; y < swp.cy; ++y) {
      for (LONG x = 0; x < swp.cx; ++x) {
        if ((XGetPixel(image, x, swp.cy - 1 - y) & 0xFFFFFF) != SurfaceAt(swp.x + x, swp.y + y)) ++differing;
      }
    }
    XDestroyImage(image);
    return differing;
  }

  // A 32-bit property of a window (its first value), -1 when it is missing.
  long Cardinal(::Window window, const char* name) {
    const std::vector<unsigned long> values = xprobe_->Longs(window, name);
    return values.empty() ? -1 : static_cast<long>(values[0]);
  }

  std::string Utf8Property(::Window window, const char* name) {
    return xprobe_->Bytes(window, name);
  }

  std::string Path(const std::string& name) const { return env_.Path(name); }

  XvfbServer server_{"1280x1024x24"};
  testenv::IsolatedEnvironment env_;
  std::vector<std::unique_ptr<testenv::ScopedEnv>> metrics_;
  // The test's own connection; probe_ is its display.
  std::unique_ptr<testenv::XProbe> xprobe_;
  Display* probe_ = nullptr;
  ::Window window_ = 0;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND client_ = 0;
};

}  // namespace x11test
