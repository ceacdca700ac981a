// The layer's own loops on the X11 display: message boxes are shown and
// wait for the user, WinTrackRect's outline shows over the screen and goes
// without a trace, and the pointer is moved only while it is over the
// window.
#include <X11/keysym.h>

#include "windows/core_state.h"
#include "x11_session.h"

namespace {

using x11test::ReceivedOf;

class X11Modal : public x11test::X11Session {
 protected:
  // Client at screen (44, 54), 192 x 96; input queued now comes after
  // its paint.
  void StartWithPaintedFrame() {
    Start();
    x11test::reaction = [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      WinFillRect(hps, &r, CLR_YELLOW);
      WinEndPaint(hps);
      return 0;
    };
    CreateShownFrame(40, 50, 200, 124);
  }

  POINTL RootPointer() {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(probe_, DefaultRootWindow(probe_), &root, &child, &x, &y, &wx, &wy, &mask);
    return POINTL{x, y};
  }
};

TEST_F(X11Modal, MessageBoxWaitsForTheUser) {
  StartWithPaintedFrame();
  FocusLayerWindow();
  Key(XK_Escape, true);
  Key(XK_Escape, false);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client_, "Text", "Caption", 1, MB_OKCANCEL), MBID_CANCEL);
}

TEST_F(X11Modal, TrackingOutlineInvertsTheScreenAndGoesWithoutATrace) {
  StartWithPaintedFrame();
  MovePointer(200, 120);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_MOUSEMOVE).empty(); }));
  const RECTL outline{60, 70, 110, 100};
  win::Core().driver->ShowTrackingRect(&outline);
  EXPECT_EQ(PixelAt(60, 99), ~SurfaceAt(60, 99) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(109, 70), ~SurfaceAt(109, 70) & 0xFFFFFF);
  EXPECT_EQ(PixelAt(61, 98), ~SurfaceAt(61, 98) & 0xFFFFFF);  // two pels wide
  EXPECT_EQ(PixelAt(80, 85), SurfaceAt(80, 85));
  EXPECT_EQ(PixelAt(59, 85), SurfaceAt(59, 85));
  win::Core().driver->ShowTrackingRect(nullptr);
  EXPECT_EQ(DifferingPels(), 0);
}

TEST_F(X11Modal, TrackingFollowsThePointerAndPutsItOnTheRectangle) {
  StartWithPaintedFrame();
  BOOL tracked = FALSE;
  RECTL result{};
  x11test::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_BUTTON1DOWN) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    TRACKINFO ti{};
    ti.rclTrack = RECTL{10, 10, 60, 50};
    ti.rclBoundary = RECTL{-1000, -1000, 1000, 1000};
    ti.ptlMaxTrackSize = POINTL{1000, 1000};
    ti.fs = TF_MOVE | TF_SETPOINTERPOS;
    tracked = WinTrackRect(hwnd, 0, &ti);
    result = ti.rclTrack;
    return 0;
  };
  MovePointer(100, 80);
  Button(1, true);
  MovePointer(130, 60);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_BUTTON1UP).empty(); }));
  // Tracking put the pointer on the rectangle's centre, client (35, 30),
  // screen (79, 84); the release came at (130, 60).
  EXPECT_TRUE(tracked);
  EXPECT_EQ(result.xLeft, 10 + 51);
  EXPECT_EQ(result.yBottom, 10 - 24);
  EXPECT_EQ(result.xRight, 60 + 51);
  EXPECT_EQ(result.yTop, 50 - 24);
  int x = 0, y = 0;
  ToRoot(79, 84, &x, &y);
  EXPECT_EQ(RootPointer().x, x);
  EXPECT_EQ(RootPointer().y, y);
  EXPECT_EQ(DifferingPels(), 0);
}

TEST_F(X11Modal, ThePointerElsewhereOnTheDesktopStaysWhereItIs) {
  // Xvfb starts with the pointer in the middle of its screen, outside the
  // layer's window, where WinInitialize would put it in the middle of its
  // own screen.
  const POINTL before = RootPointer();
  Start();
  EXPECT_EQ(RootPointer().x, before.x);
  EXPECT_EQ(RootPointer().y, before.y);
}

}  // namespace
