// The message loop: posted and sent messages, painting after posted
// messages, timers during scripted waits, and the end of the loop.
#include <filesystem>

#include "window_session.h"

namespace {

using wintest::Received;
using wintest::ReceivedOf;

// Checks the order in which a queue hands out its messages and what makes the loop end. A test
// posts or sends messages, or starts timers, and then RunLoop dispatches until WinGetMsg returns
// FALSE. The REC procedure records what arrives and passes it to wintest::reaction, which some
// tests replace to answer messages themselves. When the script is used up, the client gets a
// WM_CLOSE, and its default handling ends the loop.
class MessageLoop : public wintest::WindowSession {};

constexpr USHORT kFirst = 0x1000, kSecond = 0x1001, kThird = 0x1002, kSent = 0x1003;

TEST_F(MessageLoop, PostedMessagesComeInOrderBeforePaintAndSentOnesAtOnce) {
  Start("end\n");
  HWND client = 0;
  CreateShownFrame(100, 100, 200, 150, &client);
  wintest::reaction = [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == kSent) return mp1 + mp2;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  // Creating and showing the frame has already recorded messages, and these would spoil the exact
  // comparison below.
  wintest::received.clear();
  ASSERT_TRUE(WinPostMsg(client, kFirst, 1, 0));
  ASSERT_TRUE(WinPostMsg(client, kSecond, 2, 0));
  EXPECT_EQ(WinSendMsg(client, kSent, 40, 2), 42u);
  ASSERT_TRUE(WinPostMsg(client, kThird, 3, 0));
  EXPECT_FALSE(WinPostMsg(0xBAD, kFirst, 0, 0));
  RunLoop();

  std::vector<USHORT> order;
  for (const Received& r : wintest::received) order.push_back(r.msg);
  // kSent leads although two messages were posted before it, because WinSendMsg calls the
  // procedure directly. The paint is owed since the frame was shown but waits for the posted
  // messages, and the failed post leaves no trace.
  std::vector<USHORT> expected = {kSent, kFirst, kSecond, kThird, WM_PAINT, WM_CLOSE};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(std::filesystem::exists(Path("screen.bmp")));
}

TEST_F(MessageLoop, QuitEndsTheLoopEvenWhenItsWindowIsGoneAndBadCallsFail) {
  Start();
  HWND client = 0;
  HWND frame = CreateShownFrame(0, 0, 100, 100, &client);
  WinPostMsg(client, kFirst, 0, 0);
  WinPostMsg(client, WM_QUIT, 0, 0);
  WinDestroyWindow(frame);
  QMSG msg;
  // The very first call already returns WM_QUIT: kFirst vanished with its window, while WM_QUIT
  // outlived the window it was posted to.
  EXPECT_FALSE(WinGetMsg(hab_, &msg, 0, 0, 0));
  EXPECT_EQ(msg.msg, WM_QUIT);
  EXPECT_FALSE(WinGetMsg(hab_ + 1, &msg, 0, 0, 0));
  EXPECT_FALSE(WinGetMsg(hab_, nullptr, 0, 0, 0));
  EXPECT_EQ(WinDispatchMsg(hab_ + 1, &msg), 0u);
  EXPECT_EQ(WinSendMsg(0, WM_NULL, 0, 0), 0u);
}

TEST_F(MessageLoop, TimersTickDuringWaitsUntilStoppedOrReplaced) {
  Start("wait 350\nend\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 100, 100, &client);
  ASSERT_EQ(WinStartTimer(hab_, client, 257, 100), 257);
  ASSERT_EQ(WinStartTimer(hab_, client, 258, 60), 258);
  // Restarting an id replaces its timer: 258 will not be due before the end.
  ASSERT_EQ(WinStartTimer(hab_, client, 258, 60000), 258);
  ASSERT_EQ(WinStartTimer(hab_, client, 259, 50), 259);
  EXPECT_TRUE(WinStopTimer(hab_, client, 259));
  EXPECT_FALSE(WinStopTimer(hab_, client, 259));
  EXPECT_EQ(WinStartTimer(hab_, 0xBAD, 1, 100), 0);
  EXPECT_EQ(WinStartTimer(hab_ + 1, client, 1, 100), 0);
  RunLoop();

  auto ticks = ReceivedOf(WM_TIMER);
  // Only one tick is required, though about three fit into the wait, so a slow machine does not
  // fail the test.
  ASSERT_GE(ticks.size(), 1u);
  for (const Received& t : ticks) {
    EXPECT_EQ(t.hwnd, client);
    EXPECT_EQ(t.mp1, 257u);
  }
}

TEST_F(MessageLoop, AWaitOnTheLastLineRunsOutBeforeTheInputEnds) {
  Start("wait 350\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 100, 100, &client);
  ASSERT_EQ(WinStartTimer(hab_, client, 257, 100), 257);
  RunLoop();
  EXPECT_GE(ReceivedOf(WM_TIMER).size(), 2u);
  EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
}

// A timer with period 0 is due again at once. It must not keep the loop so busy that the script
// never reaches its end.
TEST_F(MessageLoop, TimerWithoutPeriodStillLetsTheInputEndTheLoop) {
  Start("wait 50\nend\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 100, 100, &client);
  ASSERT_EQ(WinStartTimer(hab_, client, 1, 0), 1);
  RunLoop();
  EXPECT_FALSE(ReceivedOf(WM_TIMER).empty());
  EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
}

TEST_F(MessageLoop, InvalidatingAgainGivesAnotherPaint) {
  Start("end\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 100, 100, &client);
  int paints = 0;
  wintest::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    WinEndPaint(WinBeginPaint(hwnd, 0, nullptr));
    // Invalidating after WinEndPaint asks for a new paint. Doing so on the first paint alone lets
    // the loop run dry, since repeating it would always leave another paint due.
    if (++paints == 1) WinInvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  };
  RunLoop();
  EXPECT_EQ(paints, 2);
}

}  // namespace
