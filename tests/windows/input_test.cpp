// Input from the script: mouse messages in window coordinates, the
// double-click sequence, the capture, keyboard flags, push-button clicks
// and message boxes.
#include "windows/message_box_log.h"
#include "window_session.h"

namespace {

using wintest::Received;
using wintest::ReceivedOf;

// Feeds short input scripts to a window session and checks which messages reach the REC client. In
// the scripted tests, Start comes first, then the windows are created, and RunLoop plays the
// script until the loop ends. The client's procedure has by then filled the shared list
// wintest::received, which MouseMessages and ReceivedOf filter for the checks. The message box and
// pointer tests run no loop, because they check the results of direct calls.
class Input : public wintest::WindowSession {};

std::vector<Received> MouseMessages() {
  std::vector<Received> out;
  for (const Received& r : wintest::received) {
    // The range test relies on the messages of buttons 1 to 3 having consecutive numbers.
    // WM_MOUSEMOVE lies below the range, so pointer moves do not disturb the counts.
    if (r.msg >= WM_BUTTON1DOWN && r.msg <= WM_BUTTON3DBLCLK) out.push_back(r);
  }
  return out;
}

TEST_F(Input, DoubleClickArrivesAsDownUpDoubleClickUp) {
  // Client at screen (104, 104).
  Start("dblclick 1 150 160\nclick 2 110 110\nend\n");
  HWND client = 0;
  CreateShownFrame(100, 100, 208, 128, &client);
  RunLoop();
  auto mouse = MouseMessages();
  // The count must hold before the loop indexes expected and before elements 0 and 4 are read, so
  // a mismatch stops the test here.
  ASSERT_EQ(mouse.size(), 6u);
  const USHORT expected[] = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP, WM_BUTTON2DOWN,
                             WM_BUTTON2UP};
  for (size_t i = 0; i < mouse.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mouse[i].msg, expected[i]);
    EXPECT_EQ(mouse[i].hwnd, client);
  }
  // Positions arrive relative to the client's lower left corner: 150 - 104 = 46 and 160 - 104 =
  // 56. The click at (110, 110) gives (6, 6) in the same way.
  EXPECT_EQ(mouse[0].mp1, MPFROM2SHORT(46, 56));
  EXPECT_EQ(mouse[4].mp1, MPFROM2SHORT(6, 6));
}

// The press at (110, 110) is inside the client, but the move to (50, 60) leaves the whole frame.
// The client must still get the move and the release, now with negative coordinates.
TEST_F(Input, WindowHoldingThePressGetsTheMovesAndTheRelease) {
  Start("down 1 110 110\nmove 50 60\nup 1\nend\n");
  HWND client = 0;
  CreateShownFrame(100, 100, 208, 128, &client);
  RunLoop();
  auto moves = ReceivedOf(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  // 50 - 104 = -54 and 60 - 104 = -44. Each is cast to USHORT because MPFROM2SHORT packs two
  // 16-bit halves, and a negative value keeps its two's complement bits there.
  EXPECT_EQ(moves.back().mp1, MPFROM2SHORT(static_cast<USHORT>(-54), static_cast<USHORT>(-44)));
  auto ups = ReceivedOf(WM_BUTTON1UP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].hwnd, client);
  EXPECT_EQ(ups[0].mp1, MPFROM2SHORT(static_cast<USHORT>(-54), static_cast<USHORT>(-44)));
}

TEST_F(Input, KeysCarryFlagsScanCodeCharacterAndVirtualKey) {
  Start("press ctrl\nkey f4\nrelease ctrl\npress a\npress a\nrelease a\nend\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 208, 128, &client);
  RunLoop();
  // One row for each WM_CHAR in script order: "key f4" gives a press and a release, so six key
  // lines make seven messages. KC_CTRL stays set while ctrl is held and is gone from ctrl's own
  // release. The second "press a" has no release before it, so it carries KC_PREVDOWN like an
  // auto-repeat.
  struct Expected {
    USHORT flags;
    UCHAR scan;
    USHORT character, virtualKey;
  } expected[] = {
      {KC_VIRTUALKEY | KC_SCANCODE | KC_CTRL, 0x1D, 0, VK_CTRL},
      {KC_VIRTUALKEY | KC_SCANCODE | KC_CTRL, 0x3E, 0, VK_F4},
      {KC_KEYUP | KC_PREVDOWN | KC_VIRTUALKEY | KC_SCANCODE | KC_CTRL, 0x3E, 0, VK_F4},
      {KC_KEYUP | KC_PREVDOWN | KC_VIRTUALKEY | KC_SCANCODE, 0x1D, 0, VK_CTRL},
      {KC_CHAR | KC_SCANCODE, 0x1E, 'a', 0},
      {KC_PREVDOWN | KC_CHAR | KC_SCANCODE, 0x1E, 'a', 0},
      {KC_KEYUP | KC_PREVDOWN | KC_CHAR | KC_SCANCODE, 0x1E, 'a', 0},
  };
  auto keys = ReceivedOf(WM_CHAR);
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].hwnd, client);
    // mp1 holds the flags in its low 16 bits, then the repeat count in one byte and the scan code
    // in the top byte. mp2 holds the character in the low half and the virtual key in the high
    // half.
    EXPECT_EQ(USHORT1FROMMP(keys[i].mp1), expected[i].flags);
    EXPECT_EQ(CHAR3FROMMP(keys[i].mp1), 1);  // repeat count
    EXPECT_EQ(keys[i].mp1 >> 24, expected[i].scan);
    EXPECT_EQ(USHORT1FROMMP(keys[i].mp2), expected[i].character);
    EXPECT_EQ(USHORT2FROMMP(keys[i].mp2), expected[i].virtualKey);
  }
}

// The three expected commands are one from the first click and two from the double-click. The
// pointer has left the button when the second press is released at (300, 300), and (210, 10) hits
// the disabled button, which covers x 204 to 264 on the screen.
TEST_F(Input, ClickOnAPushButtonCommandsItsOwner) {
  // Button at client (100, 0), screen (104, 4), 60 x 28.
  Start("click 1 120 10\ndown 1 120 10\nmove 300 300\nup 1\ndblclick 1 130 20\nclick 1 210 10\nend\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 408, 228, &client);
  ASSERT_NE(WinCreateWindow(client, WC_BUTTON, ">|", WS_VISIBLE, 100, 0, 60, 28, client, HWND_TOP, 262, nullptr,
                            nullptr),
            0u);
  ASSERT_NE(WinCreateWindow(client, WC_BUTTON, "off", WS_VISIBLE | WS_DISABLED, 200, 0, 60, 28, client, HWND_TOP,
                            263, nullptr, nullptr),
            0u);
  RunLoop();
  auto commands = ReceivedOf(WM_COMMAND);
  // The press released outside gives nothing; a double-click is two clicks;
  // the disabled button gives nothing.
  ASSERT_EQ(commands.size(), 3u);
  for (const Received& c : commands) {
    EXPECT_EQ(c.hwnd, client);
    EXPECT_EQ(c.mp1, 262u);
    EXPECT_EQ(c.mp2, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  }
  EXPECT_TRUE(MouseMessages().empty());  // the client saw none of it
}

TEST_F(Input, MessageBoxIsAnsweredAndRecorded) {
  Start();
  // Emptying the log first lets the size check below count this test's box alone.
  win::ClearMessageBoxLog();
  HWND client = 0;
  CreateShownFrame(0, 0, 208, 128, &client);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "F1 : Help\nF3 : Quit", "Keys", 0, MB_OK | MB_ICONASTERISK),
            MBID_OK);
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  const win::MessageBoxRecord& box = win::MessageBoxLog()[0];
  EXPECT_EQ(box.parent, HWND_DESKTOP);
  EXPECT_EQ(box.owner, client);
  EXPECT_EQ(box.caption, "Keys");
  EXPECT_EQ(box.text, "F1 : Help\nF3 : Quit");
  EXPECT_EQ(box.style, MB_OK | MB_ICONASTERISK);
}

TEST_F(Input, PointerShapeIsRecorded) {
  Start();
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_NE(wait, 0u);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  // A handle that names no pointer is refused, and the current pointer stays as it was. An unknown
  // system pointer index likewise gives 0.
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 12345));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), 0u);
}

}  // namespace

namespace {

class Wheel : public wintest::WindowSession {};

// A wheel step scrolls the window under the pointer by a line; over a push
// button its owner scrolls.
TEST_F(Wheel, StepsArriveAsLineScrollsAtTheWindowUnderThePointer) {
  // The second step names no position and so happens where the first left the pointer. (120, 110)
  // is over the button, at screen (104, 104) to (144, 132), and its scroll goes to the client as
  // owner.
  Start("wheel up 150 160\nwheel down\nwheel down 120 110\nwheel up 600 600\nend\n");
  HWND client = 0;
  CreateShownFrame(100, 100, 208, 128, &client);
  ASSERT_NE(WinCreateWindow(client, WC_BUTTON, "OK", WS_VISIBLE, 0, 0, 40, 28, client, HWND_TOP, 1, nullptr, nullptr),
            0u);
  RunLoop();
  const auto scrolls = ReceivedOf(WM_VSCROLL);
  ASSERT_EQ(scrolls.size(), 3u);  // the desktop takes the last one
  const USHORT expected[] = {SB_LINEUP, SB_LINEDOWN, SB_LINEDOWN};
  for (size_t i = 0; i < scrolls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scrolls[i].hwnd, client);
    // The scroll command is in the high half of mp2.
    EXPECT_EQ(SHORT2FROMMP(scrolls[i].mp2), expected[i]);
  }
}

}  // namespace
