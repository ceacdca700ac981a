// X input through the X11 display: pointer buttons as the platform's mouse
// messages in window coordinates (the layer makes the double-clicks), keys
// as WM_CHAR with virtual keys, characters, scan codes and modifier flags.
#include <X11/keysym.h>

#include "x11_session.h"

namespace {

using x11test::Received;
using x11test::ReceivedOf;

// Each test sends real input to the X server through the probe connection, pumps the layer's
// message loop until the last expected message is recorded, then checks the recorded messages. The
// two filters keep the order of arrival, so a test can compare a whole sequence by index.
class X11Input : public x11test::X11Session {
 protected:
  // Client at screen (44, 54), 192 x 96.
  void StartWithFrame() {
    Start();
    // With the session's default metrics the border is 4 and the title bar 20, so the client
    // starts at (40 + 4, 50 + 4) and measures 200 - 8 by 124 - 8 - 20.
    CreateShownFrame(40, 50, 200, 124);
  }

  // Relies on the button messages having consecutive numbers; pointer moves fall outside the range
  // and drop out.
  static std::vector<Received> MouseButtons() {
    std::vector<Received> out;
    for (const Received& r : x11test::received) {
      if (r.msg >= WM_BUTTON1DOWN && r.msg <= WM_BUTTON3DBLCLK) out.push_back(r);
    }
    return out;
  }

  // Both halves of mp2 must match, so a key without a character is found with character 0.
  // Presses, repeats and releases all count: one full keystroke gives two entries.
  static std::vector<Received> KeysOf(USHORT character, USHORT virtualKey) {
    std::vector<Received> out;
    for (const Received& r : ReceivedOf(WM_CHAR)) {
      if (USHORT1FROMMP(r.mp2) == character && USHORT2FROMMP(r.mp2) == virtualKey) out.push_back(r);
    }
    return out;
  }
};

TEST_F(X11Input, ButtonsArriveInWindowCoordinatesRightButtonAsButton2) {
  StartWithFrame();
  MovePointer(100, 80);
  // X numbers the right button 3. The two quick clicks of button 1 must come out as down, up,
  // double-click, up, with the second press replaced and not doubled.
  for (unsigned b : {1u, 1u, 3u}) {
    Button(b, true);
    Button(b, false);
  }
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_BUTTON2UP).empty(); }));
  const auto buttons = MouseButtons();
  const USHORT expected[] = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP, WM_BUTTON2DOWN,
                             WM_BUTTON2UP};
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i].msg, expected[i]);
    EXPECT_EQ(buttons[i].hwnd, client_);
    // Screen (100, 80) less the client's origin (44, 54).
    EXPECT_EQ(buttons[i].mp1, MPFROM2SHORT(56, 26));
  }
}

TEST_F(X11Input, MovesWhileAButtonIsHeldGoToThePressedWindowAndStayOnTheScreen) {
  StartWithFrame();
  MovePointer(100, 80);
  Button(1, true);
  int rootX = 0, rootY = 0;
  ToRoot(0, 0, &rootX, &rootY);
  // Root row 299 is the layer's lowest, so row 339 lies outside its 300 rows but still on the
  // larger X root. The XSync in Button sends this request on.
  XTestFakeMotionEvent(probe_, DefaultScreen(probe_), rootX + 20, rootY + 40, CurrentTime);  // below the screen
  Button(1, false);
  ASSERT_TRUE(PumpUntil([] { return !ReceivedOf(WM_BUTTON1UP).empty(); }));
  const auto ups = ReceivedOf(WM_BUTTON1UP);
  EXPECT_EQ(ups[0].hwnd, client_);
  // The row is held at 0, the column stays 20, giving (-24, -54) in the client. Negative
  // coordinates travel in mp1 as wrapped 16-bit values.
  EXPECT_EQ(ups[0].mp1, MPFROM2SHORT(static_cast<USHORT>(20 - 44), static_cast<USHORT>(0 - 54)));
}

TEST_F(X11Input, CtrlHeldMarksTheClick) {
  StartWithFrame();
  FocusLayerWindow();
  MovePointer(100, 80);
  Key(XK_Control_L, true);
  Button(1, true);
  Button(1, false);
  Key(XK_Control_L, false);
  // The second Ctrl entry is the release, which was sent after the click.
  ASSERT_TRUE(PumpUntil([this] { return !KeysOf(0, VK_CTRL).empty() && KeysOf(0, VK_CTRL).size() == 2; }));
  const auto downs = ReceivedOf(WM_BUTTON1DOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(SHORT2FROMMP(downs[0].mp2) & KC_CTRL, KC_CTRL);
}

TEST_F(X11Input, KeysCarryVirtualKeyCharacterScanCodeAndFlags) {
  StartWithFrame();
  FocusLayerWindow();
  Key(XK_a, true);
  Key(XK_a, false);
  Key(XK_F4, true);
  Key(XK_F4, false);
  Key(XK_Shift_L, true);
  Key(XK_a, true);
  Key(XK_Shift_L, false);
  Key(XK_a, false);  // still the key that gave 'A'
  Key(XK_Control_L, true);
  Key(XK_a, true);
  Key(XK_a, false);
  Key(XK_Control_L, false);
  Key(XK_Delete, true);
  Key(XK_Escape, true);
  // Escape is the last key sent, so the messages of the keys before it are in by then. Delete and
  // Escape are never released and give one row each.
  ASSERT_TRUE(PumpUntil([this] { return !KeysOf(0x1B, VK_ESC).empty(); }));

  struct Expected {
    USHORT flags, character, virtualKey;
    UCHAR scan;
  };
  const USHORT up = KC_KEYUP | KC_PREVDOWN;
  const USHORT ch = KC_CHAR | KC_SCANCODE, vk = KC_VIRTUALKEY | KC_SCANCODE;
  // One row for each message, in order. A modifier's flag is set on its own press and gone on its
  // own release. Ctrl leaves the character 'a' as it is, and Escape carries both a character and a
  // virtual key.
  const Expected expected[] = {
      {ch, 'a', 0, 0x1E},
      {ch | up, 'a', 0, 0x1E},
      {vk, 0, VK_F4, 0x3E},
      {vk | up, 0, VK_F4, 0x3E},
      {vk | KC_SHIFT, 0, VK_SHIFT, 0x2A},
      {ch | KC_SHIFT, 'A', 0, 0x1E},
      {vk | up, 0, VK_SHIFT, 0x2A},
      {ch | up, 'A', 0, 0x1E},
      {vk | KC_CTRL, 0, VK_CTRL, 0x1D},
      {ch | KC_CTRL, 'a', 0, 0x1E},
      {ch | up | KC_CTRL, 'a', 0, 0x1E},
      {vk | up, 0, VK_CTRL, 0x1D},
      {vk, 0, VK_DELETE, 0x53},
      {vk | KC_CHAR, 0x1B, VK_ESC, 0x01},
  };
  const auto keys = ReceivedOf(WM_CHAR);
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].hwnd, client_);
    // The upper half of mp1 has the repeat count 1 in its low byte and the scan code in its high
    // byte: for 'a', 1 | 0x1E << 8 is 0x1E01.
    EXPECT_EQ(keys[i].mp1, MPFROM2SHORT(expected[i].flags, 1 | expected[i].scan << 8));
    EXPECT_EQ(keys[i].mp2, MPFROM2SHORT(expected[i].character, expected[i].virtualKey));
  }
}

TEST_F(X11Input, AHeldKeyRepeatsAsPressesOnly) {
  StartWithFrame();
  FocusLayerWindow();
  Key(XK_F7, true);  // held until the server repeats it twice
  // The press and two repeats make three; the release below is the fourth. KC_PREVDOWN alone tells
  // a repeat from the first press, and no KC_KEYUP may appear between them.
  ASSERT_TRUE(PumpUntil([this] { return KeysOf(0, VK_F7).size() == 3; }));
  Key(XK_F7, false);
  ASSERT_TRUE(PumpUntil([this] { return KeysOf(0, VK_F7).size() == 4; }));
  const auto keys = KeysOf(0, VK_F7);
  const USHORT vk = KC_VIRTUALKEY | KC_SCANCODE;
  EXPECT_EQ(SHORT1FROMMP(keys[0].mp1), vk);
  EXPECT_EQ(SHORT1FROMMP(keys[1].mp1), vk | KC_PREVDOWN);
  EXPECT_EQ(SHORT1FROMMP(keys[2].mp1), vk | KC_PREVDOWN);
  EXPECT_EQ(SHORT1FROMMP(keys[3].mp1), vk | KC_KEYUP | KC_PREVDOWN);
}

TEST_F(X11Input, LosingTheFocusReleasesTheModifiers) {
  StartWithFrame();
  FocusLayerWindow();
  Key(XK_Control_L, true);
  XSetInputFocus(probe_, DefaultRootWindow(probe_), RevertToNone, CurrentTime);
  Key(XK_Control_L, false);  // reaches another window
  FocusLayerWindow();
  Key(XK_b, true);
  ASSERT_TRUE(PumpUntil([this] { return !KeysOf('b', 0).empty(); }));
  const auto ctrl = KeysOf(0, VK_CTRL);
  // The second entry can't come from the key itself, whose release went elsewhere: the layer has
  // to supply it when the focus goes. Otherwise the 'b' would still carry KC_CTRL.
  ASSERT_EQ(ctrl.size(), 2u);
  EXPECT_EQ(SHORT1FROMMP(ctrl[1].mp1) & KC_KEYUP, KC_KEYUP);
  EXPECT_EQ(SHORT1FROMMP(KeysOf('b', 0)[0].mp1) & KC_CTRL, 0);
}

}  // namespace
