// The layer's own loops on the X11 display: message boxes are shown and
// wait for the user, WinTrackRect's outline shows over the screen and goes
// without a trace, and the pointer is the user's: moved only where a
// program asks, and only onto the screen.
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
    x11test::PaintClientWith([](HPS hps, RECTL& r) { WinFillRect(hps, &r, CLR_YELLOW); });
    CreateShownFrame(40, 50, 200, 124);
  }

  // The client tracks (10, 10, 60, 50) with TF_MOVE | TF_SETPOINTERPOS,
  // keyboard steps 8 x 8, at the first msg (a press, or a key's press);
  // tracked_ and result_ hold what tracking gave.
  void TrackOn(USHORT trigger) {
    x11test::reaction = [this, trigger](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != trigger || (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_KEYUP)))
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      TRACKINFO ti{};
      ti.cxKeyboard = ti.cyKeyboard = 8;
      ti.rclTrack = RECTL{10, 10, 60, 50};
      ti.rclBoundary = RECTL{-1000, -1000, 1000, 1000};
      ti.ptlMaxTrackSize = POINTL{1000, 1000};
      ti.fs = TF_MOVE | TF_SETPOINTERPOS;
      tracked_ = WinTrackRect(hwnd, 0, &ti);
      result_ = ti.rclTrack;
      return 0;
    };
  }

  POINTL RootPointer() {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(probe_, DefaultRootWindow(probe_), &root, &child, &x, &y, &wx, &wy, &mask);
    return POINTL{x, y};
  }

  BOOL tracked_ = FALSE;
  RECTL result_{};
};

TEST_F(X11Modal, MessageBoxWaitsForTheUser) {
  StartWithPaintedFrame();
  FocusLayerWindow();
  Key(XK_Escape, true);
  Key(XK_Escape, false);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client_, "Text", "Caption", 1, MB_OKCANCEL), MBID_CANCEL);
}

// The outline is windows of its own over the screen: the frame's pixels
// stay as they are.
TEST_F(X11Modal, TrackingOutlineShowsOverTheScreenAndGoesWithoutATrace) {
  StartWithPaintedFrame();
  const RECTL outline{60, 70, 110, 100};
  win::Core().driver->ShowTrackingRect(&outline);
  const unsigned long black = 0, white = 0xFFFFFF;
  EXPECT_EQ(PixelAt(60, 99), white);   // the outer line of the top edge
  EXPECT_EQ(PixelAt(61, 98), black);   // its inside
  EXPECT_EQ(PixelAt(109, 70), white);
  EXPECT_EQ(PixelAt(80, 85), SurfaceAt(80, 85));
  EXPECT_EQ(PixelAt(59, 85), SurfaceAt(59, 85));
  win::Core().driver->ShowTrackingRect(nullptr);
  ASSERT_TRUE(PumpUntil([this] { return DifferingPels() == 0; }));
}

// A drag begun by a press tracks from where the user's pointer is: the
// pointer is not put on the rectangle.
TEST_F(X11Modal, TrackingBegunByAPressFollowsThePointerFromWhereItIs) {
  StartWithPaintedFrame();
  TrackOn(WM_BUTTON1DOWN);
  MovePointer(100, 80);
  Button(1, true);
  MovePointer(130, 60);
  Button(1, false);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_BUTTON1UP).empty(); }));
  // The press at (100, 80), the release at (130, 60).
  EXPECT_TRUE(tracked_);
  EXPECT_EQ(result_.xLeft, 10 + 30);
  EXPECT_EQ(result_.yBottom, 10 - 20);
  EXPECT_EQ(result_.xRight, 60 + 30);
  EXPECT_EQ(result_.yTop, 50 - 20);
  int x = 0, y = 0;
  ToRoot(130, 60, &x, &y);
  EXPECT_EQ(RootPointer().x, x);
  EXPECT_EQ(RootPointer().y, y);
  // What the outline covered is put back as the exposures come.
  EXPECT_TRUE(PumpUntil([this] { return DifferingPels() == 0; }));
}

// Tracking begun from the keyboard puts the pointer on the rectangle as the
// program asks, and the keys that move the outline take the pointer along.
TEST_F(X11Modal, TrackingBegunByAKeyPutsThePointerOnTheRectangleAndKeysMoveIt) {
  StartWithPaintedFrame();
  TrackOn(WM_CHAR);
  MovePointer(100, 80);
  FocusLayerWindow();
  for (KeySym key : {XK_m, XK_Right, XK_Up, XK_Return}) {
    Key(key, true);
    Key(key, false);
  }
  ASSERT_TRUE(PumpUntil([this] { return tracked_ == TRUE; }));
  // The rectangle's centre is client (35, 30), screen (79, 84); two key
  // steps moved it and the pointer by (8, 8).
  EXPECT_EQ(result_.xLeft, 10 + 8);
  EXPECT_EQ(result_.yBottom, 10 + 8);
  int x = 0, y = 0;
  ToRoot(79 + 8, 84 + 8, &x, &y);
  EXPECT_EQ(RootPointer().x, x);
  EXPECT_EQ(RootPointer().y, y);
}

// The pointer is put on the rectangle only where that is on the screen.
TEST_F(X11Modal, ThePointerIsNotPutOffTheScreen) {
  StartWithPaintedFrame();
  const POINTL before = RootPointer();
  win::Core().driver->SetPointerPosition(-20, 150);
  win::Core().driver->SetPointerPosition(150, 400);
  EXPECT_EQ(RootPointer().x, before.x);
  EXPECT_EQ(RootPointer().y, before.y);
  win::Core().driver->SetPointerPosition(150, 100);
  EXPECT_EQ(RootPointer().x, 150);
  EXPECT_EQ(RootPointer().y, 300 - 1 - 100);
}

}  // namespace
