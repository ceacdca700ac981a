// WinTrackRect driven by scripted pointer moves: moving, the boundary, the
// grid, sizing limits, cancelling, and the release reaching the window.
#include "window_session.h"

namespace {

// Runs WinTrackRect against scripted pointer input and checks the rectangle it leaves in
// TRACKINFO. MoveTrack supplies a common setup that the tests adjust. The call has an input loop
// of its own, so the desktop tests call it directly after Start, without RunLoop. The last two
// tests call it from wintest::reaction while a button press is being dispatched, which nests it
// inside the session's loop.
class Tracking : public wintest::WindowSession {};

// With TF_MOVE and TF_SETPOINTERPOS the pointer starts at the rectangle's centre, so later moves
// count from there. The grid and keyboard steps are only preset here: the grid takes effect once
// extra contains TF_GRID.
TRACKINFO MoveTrack(RECTL rect, USHORT extra = 0) {
  TRACKINFO t{};
  t.cxBorder = t.cyBorder = 4;
  t.cxGrid = t.cyGrid = 1;
  t.cxKeyboard = t.cyKeyboard = 8;
  t.rclTrack = rect;
  t.rclBoundary = RECTL{0, 0, 640, 460};
  t.ptlMinTrackSize = POINTL{320, 240};
  t.ptlMaxTrackSize = POINTL{32767, 32767};
  t.fs = TF_MOVE | TF_SETPOINTERPOS | extra;
  return t;
}

TEST_F(Tracking, MovesWithThePointerWithinTheBoundary) {
  // The rectangle starts with its centre at (300, 250). In the second case the pointer ends at
  // (205, 305), a shift of (-95, 55), so xLeft is 5 and yBottom 155. In the third it stops at x 0,
  // a shift of -300, which gives xLeft -200. On the grid of 8, a move of 13 counts as one whole
  // step from the start: 108 and 92.
  struct Case {
    const char* moves;
    USHORT extra;
    RECTL result;
  } cases[] = {
      {"moveby 30 -20\n", 0, {130, 80, 530, 380}},
      {"move 200 300\nmoveby 5 5\n", 0, {5, 155, 405, 455}},
      // The pointer stops at the boundary's edge: the rectangle may cross it.
      {"moveby -1000 0\n", 0, {-200, 100, 200, 400}},
      {"moveby -1000 500\n", TF_ALLINBOUNDARY, {0, 160, 400, 460}},
      {"moveby 13 -13\n", TF_GRID, {108, 92, 508, 392}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    Start(std::string(c.moves) + "up 1\n");
    TRACKINFO t = MoveTrack(RECTL{100, 100, 500, 400}, c.extra);
    if (c.extra & TF_GRID) t.cxGrid = t.cyGrid = 8;
    EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, 0, &t));
    EXPECT_EQ(t.rclTrack.xLeft, c.result.xLeft);
    EXPECT_EQ(t.rclTrack.yBottom, c.result.yBottom);
    EXPECT_EQ(t.rclTrack.xRight, c.result.xRight);
    EXPECT_EQ(t.rclTrack.yTop, c.result.yTop);
    // Each case starts its own session and so has to end it here. GoogleTest calls TearDown once
    // more after the test body, and the zeroed hab_ keeps that call from getting the handle of a
    // session already ended.
    TearDown();
    hab_ = 0;
  }
}

TEST_F(Tracking, EscapeCancelsAndLeavesTheRectangleWhereItStarted) {
  Start("moveby 40 40\npress esc\nrelease esc\nup 1\nend\n");
  TRACKINFO t = MoveTrack(RECTL{100, 100, 500, 400});
  // The move by 40 came before esc, so an accepted drag would have ended with xLeft 140 and yTop
  // 440. Cancelling returns FALSE and puts the starting values back.
  EXPECT_FALSE(WinTrackRect(HWND_DESKTOP, 0, &t));
  EXPECT_EQ(t.rclTrack.xLeft, 100);
  EXPECT_EQ(t.rclTrack.yTop, 400);
}

TEST_F(Tracking, DraggedEdgeKeepsTheMinimumSize) {
  Start("moveby -1000 50\nup 1\n");
  TRACKINFO t = MoveTrack(RECTL{100, 100, 500, 400});
  // Replacing the flags also drops TF_SETPOINTERPOS. The right edge stops at 100 + 320 = 420
  // however far the pointer goes, and the left edge, which is not dragged, stays put.
  t.fs = TF_RIGHT | TF_TOP;
  EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, 0, &t));
  EXPECT_EQ(t.rclTrack.xLeft, 100);
  EXPECT_EQ(t.rclTrack.xRight, 420);  // 320 wide at least
  EXPECT_EQ(t.rclTrack.yTop, 450);
}

TEST_F(Tracking, InAWindowCoordinatesAndTheReleaseReachesTheWindow) {
  // A drag started by button 1 on the client (screen origin 104, 104).
  Start("down 1 200 200\nmoveby 10 20\nup 1\nend\n");
  HWND client = 0;
  CreateShownFrame(100, 100, 408, 328, &client);
  TRACKINFO result{};
  wintest::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_BUTTON1DOWN) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    TRACKINFO t = MoveTrack(RECTL{16, 16, 80, 80});
    t.rclBoundary = RECTL{0, 0, 400, 300};
    // The common minimum of 320 x 240 is larger than this 64 x 64 rectangle, so it is lowered to
    // the rectangle's own size.
    t.ptlMinTrackSize = POINTL{64, 64};
    WinTrackRect(hwnd, 0, &t);
    // The rectangle is copied out because the checks run after the loop. Its coordinates are the
    // window's own: 16 + 10 = 26 and 16 + 20 = 36.
    result = t;
    return 0;
  };
  RunLoop();
  EXPECT_EQ(result.rclTrack.xLeft, 26);
  EXPECT_EQ(result.rclTrack.yBottom, 36);
  EXPECT_EQ(wintest::ReceivedOf(WM_BUTTON1UP).size(), 1u);
}

}  // namespace

namespace {

// A window that tracks its frame on every press, as a window moved by
// dragging anywhere in it does: a double-click still arrives as one, and the
// clicks move nothing.
TEST_F(Tracking, DoubleClickOnAWindowThatTracksOnPress) {
  Start("dblclick 1 150 150\nend\n");
  HWND client = 0;
  HWND frame = CreateShownFrame(100, 100, 408, 328, &client);
  std::vector<RECTL> tracked;
  wintest::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_BUTTON1DOWN) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    TRACKINFO t = MoveTrack(RECTL{100, 100, 508, 428});
    WinTrackRect(HWND_DESKTOP, 0, &t);
    tracked.push_back(t.rclTrack);
    const RECTL& r = t.rclTrack;
    // No move lies between press and release, so this puts the frame back where it was, with width
    // 508 - 100 = 408.
    WinSetWindowPos(frame, HWND_TOP, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                    static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom), 0x008B);
    return 0;
  };
  RunLoop();
  std::vector<USHORT> buttons;
  for (const wintest::Received& r : wintest::received) {
    if (r.msg >= WM_BUTTON1DOWN && r.msg <= WM_BUTTON1DBLCLK) buttons.push_back(r.msg);
  }
  EXPECT_EQ(buttons, (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
  // The second press arrives as WM_BUTTON1DBLCLK, which the reaction leaves to the default
  // procedure, so tracking ran once.
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].xLeft, 100);
  EXPECT_EQ(tracked[0].yBottom, 100);
}

}  // namespace
