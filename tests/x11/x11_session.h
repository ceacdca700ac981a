// A window-services session on the X11 display for one test: an Xvfb of its
// own, the layer started on it with PM_DISPLAY=x11, a second connection (the
// probe) that looks at the layer's X window and sends it input through
// XTEST, and the class "REC" whose procedure records every message.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "platform/platform.h"
#include "recording_class.h"
#include "test_env.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace x11test {

using recording::Received;
using recording::reaction;
using recording::received;
using recording::ReceivedOf;

// The timer that ends a wait for input that never came.
constexpr USHORT kWatchdog = 77;
constexpr ULONG kWatchdogMs = 20000;

class X11Session : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << kXvfb << " is missing (Debian package xvfb)";
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    probe_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(probe_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(probe_, &event, &error, &major, &minor));
  }

  // Starts the layer on the server, with PM_METRICS as given (empty: unset).
  void Start(const std::string& metrics = "400x300:4:20") {
    metrics_.emplace_back(std::make_unique<testenv::ScopedEnv>("PM_METRICS", metrics));
    ASSERT_NO_FATAL_FAILURE(recording::StartRecordingLayer(&hab_, &hmq_));
    window_ = LayerWindow();
    ASSERT_NE(window_, 0u) << "no X window named " << program_invocation_short_name;
  }

  // A standard frame with a REC client, placed (screen coordinates) and
  // shown.
  HWND CreateShownFrame(SHORT x, SHORT y, SHORT cx, SHORT cy) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, &client_);
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    return frame;
  }

  // Runs the message loop until done() holds; false when the loop ended or
  // the watchdog fired first.
  bool PumpUntil(const std::function<bool()>& done) {
    WinStartTimer(hab_, client_, kWatchdog, kWatchdogMs);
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
    recording::EndRecordingLayer(hab_, hmq_);
    if (probe_ != nullptr) XCloseDisplay(probe_);
  }

  // The top-level X window named as this program.
  ::Window LayerWindow() {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (XFetchName(probe_, children[i], &name) && name != nullptr) {
        if (std::string(name) == program_invocation_short_name) found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // Screen coordinates (y upwards) as X root coordinates.
  void ToRoot(LONG x, LONG y, int* rootX, int* rootY) {
    ::Window child = 0;
    XTranslateCoordinates(probe_, window_, DefaultRootWindow(probe_), static_cast<int>(x),
                          static_cast<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - y), rootX, rootY,
                          &child);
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

  // Keys go to the layer's window from now on.
  void FocusLayerWindow() {
    XSetInputFocus(probe_, window_, RevertToPointerRoot, CurrentTime);
    XSync(probe_, False);
  }

  // The X pixel at screen coordinates as 0xRRGGBB.
  unsigned long PixelAt(LONG x, LONG y) {
    const int top = static_cast<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - y);
    XImage* image = XGetImage(probe_, window_, static_cast<int>(x), top, 1, 1, AllPlanes, ZPixmap);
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
    const RGB& c = gfx::DeviceColourTable()[index];
    return static_cast<unsigned long>(c.bRed) << 16 | static_cast<unsigned long>(c.bGreen) << 8 | c.bBlue;
  }

  // Pels where the X window differs from the screen surface.
  long DifferingPels() {
    const LONG w = gfx::ScreenWidth(), h = gfx::ScreenHeight();
    XImage* image = XGetImage(probe_, window_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return w * h;
    long differing = 0;
    for (LONG y = 0; y < h; ++y) {
      for (LONG x = 0; x < w; ++x) {
        if ((XGetPixel(image, x, h - 1 - y) & 0xFFFFFF) != SurfaceAt(x, y)) ++differing;
      }
    }
    XDestroyImage(image);
    return differing;
  }

  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  XvfbServer server_{"1280x1024x24"};
  testenv::TempDir dir_;
  testenv::ScopedEnv display_{"DISPLAY", server_.display()};
  testenv::ScopedEnv driver_{"PM_DISPLAY", "x11"};
  testenv::ScopedEnv noInput_{"PM_INPUT", ""};
  testenv::ScopedEnv screenshot_{"PM_SCREENSHOT", (dir_.path() / "screen.bmp").string()};
  testenv::ScopedEnv clipboard_{"PM_CLIPBOARD", (dir_.path() / "clipboard").string()};
  testenv::ScopedEnv home_{"HOME", dir_.str()};
  testenv::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.str()};
  testenv::ScopedEnv config_{"XDG_CONFIG_HOME", dir_.str()};
  std::vector<std::unique_ptr<testenv::ScopedEnv>> metrics_;
  Display* probe_ = nullptr;
  ::Window window_ = 0;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND client_ = 0;
};

}  // namespace x11test
