// The window procedure driven through the layer: keys in both modes, the
// mode changes with their frame placements, the help box, the clipboard
// poll, dragging.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bitmap_maker.h"
#include "board.h"
#include "call_log.h"
#include "display/memory_ps.h"
#include "gallery_grid.h"
#include "placements.h"
#include "tiler_environment.h"
#include "tiler_state.h"
#include "tiler_test_support.h"
#include "windows/message_box_log.h"

namespace {

using tilertest::PressAndRelease;
using tilertest::SendKey;
using tilertest::WithCtrl;

// Sends key, timer and button messages to the tiler's client window and checks what they leave in
// the global Tiler and in the frame's position. The window procedure runs within the send, so
// results can be read at once. Because that state outlives a test, the fixture resets it before
// and after; the key table also resets it for each row. Entering Play keeps the Gallery's frame
// placement and leaving Play puts it back, so the order of keys within a test matters.
SWP FramePos() {
  SWP swp = {};
  WinQueryWindowPos(Tiler.frame, &swp);
  return swp;
}

// The rectangle is in the window's own coordinates, so xRight and yTop are the client area's width
// and height.
RECTL ClientRect() {
  RECTL r = {0, 0, 0, 0};
  WinQueryWindowRect(Tiler.client, &r);
  return r;
}

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tilertest::ResetTiler();
    picture_ = testenv::MakePelBitmap(tilertest::AnchorBlock(), 120, 90,
                                      [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
    // Also empties the message box log, so a test that counts boxes sees its own and none from an
    // earlier test.
    tilertest::ClearCalls();
  }
  void TearDown() override {
    tilertest::ResetTiler();
    GpiDeleteBitmap(picture_);
  }
  // Every picture gets the same place, 16, 16 to 136, 106, so they cover one another and a click
  // there finds the front one. Without a place a picture cannot be hit.
  void TakeInPlaced(int n) {
    for (int i = 0; i < n; ++i) tilertest::TakeIn(picture_);
    for (ImageSlot& slot : Tiler.board.slots)
      if (slot.bitmap != 0) slot.place = InitialPlace(120, 90);
  }
  HBITMAP picture_ = 0;
};

TEST_F(KeysTest, CtrlFollowsPressAndReleaseAndCommandsActOnReleaseOnly) {
  SendKey(VK_CTRL, false);
  EXPECT_EQ(Tiler.ctrlDown, 1);
  // Keyboards repeat a held key; a second press must leave the flag at 1, not toggle it.
  SendKey(VK_CTRL, false);  // repeated press
  EXPECT_EQ(Tiler.ctrlDown, 1);
  SendKey(VK_CTRL, true);
  EXPECT_EQ(Tiler.ctrlDown, 0);

  SendKey(VK_F2, false);
  SendKey(VK_F2, false);
  EXPECT_EQ(Tiler.mode, Gallery) << "a held key repeats no command";
  SendKey(VK_F2, true);
  EXPECT_EQ(Tiler.mode, Play);
  // mp2 still carries VK_F2, but the flags lack KC_VIRTUALKEY, so the key code must not be acted
  // on.
  WinSendMsg(Tiler.client, WM_CHAR, MPFROM2SHORT(KC_KEYUP | KC_CHAR, 1), MPFROM2SHORT('q', VK_F2));
  EXPECT_EQ(Tiler.mode, Play) << "a release without a virtual key";
}

TEST_F(KeysTest, TheKeyTableInBothModes) {
  struct Case {
    const char* name;
    TilerMode mode;
    USHORT key;
    bool ctrl;
    SHORT selectedBefore;
    // The tile is 2 before every row, so 2 here means the key left it alone. With slot 1 selected
    // in Play, F7 makes it 1; Esc in Play, or F7 there without a selection, makes it NoSlot.
    SHORT tileAfter;
    USHORT countAfter;
    USHORT savePendingAfter;
    std::vector<USHORT> stackAfter;
  } cases[] = {
      {"Esc in Gallery", Gallery, VK_ESC, false, 1, 2, 3, 0, {0, 1, 2}},
      {"Esc in Play", Play, VK_ESC, false, 1, NoSlot, 3, 0, {0, 1, 2}},
      {"F7 in Gallery", Gallery, VK_F7, false, 1, 2, 3, 0, {0, 1, 2}},
      {"F7 in Play", Play, VK_F7, false, 1, 1, 3, 0, {0, 1, 2}},
      {"F7 in Play without a selection", Play, VK_F7, false, NoSlot, NoSlot, 3, 0, {0, 1, 2}},
      {"F8 in Gallery", Gallery, VK_F8, false, 1, 2, 3, 0, {0, 1, 2}},
      {"F8 in Play", Play, VK_F8, false, 1, 2, 3, 0, {1, 0, 2}},
      {"Delete in Gallery", Gallery, VK_DELETE, false, 1, 2, 2, 0, {0, 2}},
      {"Delete in Play", Play, VK_DELETE, false, 0, 2, 2, 0, {1, 2}},
      {"Delete without a selection", Play, VK_DELETE, false, NoSlot, 2, 3, 0, {0, 1, 2}},
      {"Delete with an empty slot selected", Gallery, VK_DELETE, false, 5, 2, 3, 0, {0, 1, 2}},
      {"F4 in Play", Play, VK_F4, false, 1, 2, 3, 1, {0, 1, 2}},
      {"F4 in Gallery without Ctrl", Gallery, VK_F4, false, 1, 2, 3, 0, {0, 1, 2}},
      {"Ctrl+F4 in Gallery without a selection", Gallery, VK_F4, true, NoSlot, 2, 3, 0, {0, 1, 2}},
      {"F6, outside the table", Play, VK_F6, false, 1, 2, 3, 0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tilertest::ResetTiler();
    TakeInPlaced(3);
    // The mode is set directly, without F2 or F5, so the frame is not moved and the row tests its
    // key alone.
    Tiler.mode = c.mode;
    Tiler.board.selected = c.selectedBefore;
    Tiler.board.tile = 2;
    if (c.ctrl) WithCtrl(c.key);
    else PressAndRelease(c.key);
    EXPECT_EQ(Tiler.mode, c.mode);
    EXPECT_EQ(Tiler.board.tile, c.tileAfter);
    EXPECT_EQ(Tiler.board.count, c.countAfter);
    EXPECT_EQ(Tiler.savePending, c.savePendingAfter);
    EXPECT_EQ(std::vector<USHORT>(Tiler.board.stack, Tiler.board.stack + Tiler.board.count), c.stackAfter);
  }
  // F4 in Play only sets savePending; handling the key itself writes no file and shows no box.
  EXPECT_FALSE(std::filesystem::exists(tilertest::WorkDir() / "RURADURB.BMP"));
  EXPECT_TRUE(win::MessageBoxLog().empty());
}

TEST_F(KeysTest, F7DoesNothingWhileTheBoardIsEmpty) {
  Tiler.mode = Play;
  // On a board with pictures, F7 without a selection clears the tile. Here it must stay 3, so the
  // empty board is checked first.
  Tiler.board.tile = 3;
  PressAndRelease(VK_F7);
  EXPECT_EQ(Tiler.board.tile, 3);
}

TEST_F(KeysTest, F2AndF5ChangeModeAndPlaceTheFrame) {
  // The sizes below rest on these metrics: a client area of 840 by 384 needs a frame of 840 + 2 *
  // 4 = 848 by 384 + 2 * 4 + 20 = 412.
  ASSERT_EQ(Tiler.metrics.borderX, 4);
  ASSERT_EQ(Tiler.metrics.titleHeight, 20);
  SWP start = FramePos();
  EXPECT_EQ(start.x, 100);
  EXPECT_EQ(start.y, 100);
  EXPECT_EQ(start.cx, 848);
  EXPECT_EQ(start.cy, 412);
  EXPECT_EQ(ClientRect().xRight, GalleryWidth);
  EXPECT_EQ(ClientRect().yTop, GalleryHeight);

  PressAndRelease(VK_F5);
  EXPECT_EQ(Tiler.mode, Play);
  SWP desktop = FramePos();
  // The borders go off the screen so that the client area covers all 1024 by 768 pels: the frame
  // starts at -4, is 1024 + 8 = 1032 wide and 768 + 8 + 20 = 796 high, with the title bar above
  // the upper edge.
  EXPECT_EQ(desktop.x, -4);
  EXPECT_EQ(desktop.y, -4);
  EXPECT_EQ(desktop.cx, 1032);
  EXPECT_EQ(desktop.cy, 796);
  EXPECT_EQ(ClientRect().xRight, 1024);
  EXPECT_EQ(ClientRect().yTop, 768);

  PressAndRelease(VK_F2);  // F2 leaves a Play entered with F5
  EXPECT_EQ(Tiler.mode, Gallery);
  EXPECT_EQ(FramePos().x, 100);
  EXPECT_EQ(FramePos().cx, 848);

  PressAndRelease(VK_F2);  // without Ctrl the frame stays
  EXPECT_EQ(Tiler.mode, Play);
  EXPECT_EQ(FramePos().cx, 848);
  PressAndRelease(VK_F5);
  EXPECT_EQ(Tiler.mode, Gallery);
  EXPECT_EQ(FramePos().cy, 412);
}

TEST_F(KeysTest, CtrlF2FitsTheWindowToTheSelectedPicture) {
  TakeInPlaced(3);
  Tiler.board.selected = 2;
  // Moved away from the starting (100, 100), so that the checks can tell a kept or restored
  // position from a default one.
  WinSetWindowPos(Tiler.frame, HWND_TOP, 30, 40, 848, 412, SWP_MOVE | SWP_SIZE);
  WithCtrl(VK_F2);
  EXPECT_EQ(Tiler.mode, Play);
  EXPECT_EQ(FramePos().x, 30);
  EXPECT_EQ(FramePos().y, 40);
  EXPECT_EQ(ClientRect().xRight, 120);
  EXPECT_EQ(ClientRect().yTop, 90);
  EXPECT_EQ(Tiler.board.stack[0], 2);
  // The place moves from (16, 16) to the origin, so the picture fills the 120 by 90 client area
  // exactly.
  EXPECT_EQ(Tiler.board.slots[2].place.xLeft, 0);
  EXPECT_EQ(Tiler.board.slots[2].place.xRight, 120);
  EXPECT_EQ(Tiler.board.slots[2].place.yTop, 90);

  PressAndRelease(VK_F2);
  EXPECT_EQ(Tiler.mode, Gallery);
  EXPECT_EQ(FramePos().x, 30);
  EXPECT_EQ(FramePos().cx, 848);

  SendKey(VK_CTRL, false);
  SendKey(VK_CTRL, true);
  PressAndRelease(VK_F2);  // Ctrl released before F2: only the mode changes
  EXPECT_EQ(Tiler.mode, Play);
  EXPECT_EQ(ClientRect().xRight, GalleryWidth);
}

TEST_F(KeysTest, F1ShowsTheHelpBox) {
  PressAndRelease(VK_F1);
  // Must stop the test on a mismatch, since the next line reads the first record.
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  const win::MessageBoxRecord& box = win::MessageBoxLog()[0];
  EXPECT_EQ(box.text,
            "F5 : Play on Desktop and back\nF2 : Play in window and back\nF3 : Quit, F4 : Save\n"
            "F7 : Tile selected image, F8 : Come it here");
  EXPECT_EQ(box.caption, "Help of Key assigns / Tesmar");
  EXPECT_EQ(box.parent, HWND_DESKTOP);
  EXPECT_EQ(box.owner, Tiler.client);
  EXPECT_EQ(box.id, 0);
  EXPECT_EQ(box.style, MB_OK | MB_ICONASTERISK);
}

TEST_F(KeysTest, TheTitleIsTheVersionLabel) {
  char text[TitleSize] = {};
  WinQueryWindowText(Tiler.frame, sizeof text, text);
  EXPECT_STREQ(text, "Tesmar 1.0");
  EXPECT_STREQ(Tiler.title, "Tesmar 1.0");
}

TEST_F(KeysTest, TheClipboardPollTakesEachNewBitmapOnce) {
  // Each call offers the same pels under a new handle: the copy is made while the clipboard still
  // holds the former bitmap, so the two handles differ. The poll goes by the handle, which is why
  // the second put adds a picture.
  auto put = [&] {
    const HBITMAP copy = CopyBitmap(tilertest::AnchorBlock(), picture_);
    ForgetBitmap(copy);  // the clipboard owns it
    WinOpenClipbrd(tilertest::AnchorBlock());
    WinEmptyClipbrd(tilertest::AnchorBlock());
    WinSetClipbrdData(tilertest::AnchorBlock(), copy, CF_BITMAP, CFI_HANDLE);
    WinCloseClipbrd(tilertest::AnchorBlock());
  };
  WinSendMsg(Tiler.client, WM_TIMER, MPFROMSHORT(257), 0);
  EXPECT_EQ(Tiler.board.count, 0) << "nothing on the clipboard";
  put();
  WinSendMsg(Tiler.client, WM_TIMER, MPFROMSHORT(257), 0);
  EXPECT_EQ(Tiler.board.count, 1);
  WinSendMsg(Tiler.client, WM_TIMER, MPFROMSHORT(257), 0);
  EXPECT_EQ(Tiler.board.count, 1) << "the same handle is taken once";
  put();
  WinSendMsg(Tiler.client, WM_TIMER, MPFROMSHORT(257), 0);
  EXPECT_EQ(Tiler.board.count, 2);
  EXPECT_EQ(tilertest::BitmapPels(Tiler.board.slots[1].bitmap), tilertest::BitmapPels(picture_));
}

TEST_F(KeysTest, AClickInPlayDragsThePictureAndSelectsIt) {
  TakeInPlaced(2);
  Tiler.mode = Play;
  Tiler.board.selected = NoSlot;
  Tiler.board.previous = 1;
  // (50, 50) lies inside both pictures; slot 0 is in front and is taken.
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(50, 50), 0);
  EXPECT_EQ(Tiler.board.selected, 0);
  EXPECT_EQ(Tiler.board.previous, 1) << "a click in Play leaves previous";
  EXPECT_EQ(Tiler.drag.fs, TF_MOVE | TF_SETPOINTERPOS);
  EXPECT_EQ(Tiler.drag.rclBoundary.xRight, GalleryWidth);
  const RECTL place = Tiler.board.slots[0].place;
  EXPECT_EQ(place.xRight - place.xLeft, 120) << "moved as a whole, its size unchanged";
  EXPECT_EQ(place.yTop - place.yBottom, 90);

  // No picture lies here, so the click clears the selection.
  WinSendMsg(Tiler.client, WM_BUTTON1DOWN, MPFROM2SHORT(600, 300), 0);
  EXPECT_EQ(Tiler.board.selected, NoSlot);
}

TEST_F(KeysTest, F3EndsTheMessageLoop) {
  PressAndRelease(VK_F3);
  QMSG message;
  int dispatched = 0;
  // WinGetMsg returns false on WM_QUIT. The limit ends the loop if messages keep coming without
  // one, and the check below then fails.
  while (WinGetMsg(Tiler.anchorBlock, &message, 0, 0, 0) && dispatched < 1000) {
    WinDispatchMsg(Tiler.anchorBlock, &message);
    ++dispatched;
  }
  EXPECT_LT(dispatched, 1000);
}

}  // namespace
