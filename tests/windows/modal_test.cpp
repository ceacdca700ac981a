// What the core shows itself when the driver does not answer: the modal
// message box, and the tracking outline.
#include "graphics/screen.h"
#include "scripted_driver.h"
#include "windows/message_box_log.h"
#include "window_session.h"

namespace {

using drv::EventType;
using wintest::Click;
using wintest::Key;

class Modal : public wintest::WindowSession {
 protected:
  void StartWith(std::deque<drv::InputEvent> events) {
    drv::SetNextDriver(std::make_unique<wintest::ScriptedDriver>(std::move(events), &record_));
    Start("", "640x480:4:20");
  }
  wintest::DriverRecord record_;
};

// A one-line box with OK and Cancel, centred on its owner's frame at (0, 0),
// 300 x 300: frame 200 x 116 at (50, 92), client 192 x 88 at (54, 96), OK at
// (78, 112), Cancel at (158, 112), each 64 x 24.
TEST_F(Modal, MessageBoxWaitsForItsButtonAndKeepsInputFromOtherWindows) {
  StartWith({Click(EventType::ButtonDown, 20, 20), Click(EventType::ButtonUp, 20, 20),
             Click(EventType::ButtonDown, 170, 120), Click(EventType::ButtonUp, 170, 120)});
  HWND client = 0;
  CreateShownFrame(0, 0, 300, 300, &client);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Really?", "Ask", 7, MB_OKCANCEL), MBID_CANCEL);
  EXPECT_TRUE(wintest::ReceivedOf(WM_BUTTON1DOWN).empty());
  ASSERT_FALSE(win::MessageBoxLog().empty());
  EXPECT_EQ(win::MessageBoxLog().back().id, 7);
  // The box has gone again and its owner's frame is active once more.
  RECTL r;
  EXPECT_TRUE(WinQueryWindowRect(client, &r));
}

// An OK box for "Done", centred on its owner's frame: 120 x 116 at (90, 92),
// its title bar from y 184 to 204.
TEST_F(Modal, EnterAnswersOkOfABoxDrawnOnTheScreen) {
  StartWith({Key(EventType::KeyDown, VK_NEWLINE)});
  HWND client = 0;
  CreateShownFrame(0, 0, 300, 300, &client);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Done", "Note", 0, MB_OK), MBID_OK);
  // Its owner has not painted since: the screen still shows the box.
  const BYTE* pels = gfx::ScreenPels();
  EXPECT_EQ(pels[194 * gfx::ScreenWidth() + 150], gfx::LogicalColourToDevice(CLR_DARKBLUE));
  EXPECT_EQ(pels[150 * gfx::ScreenWidth() + 150], gfx::LogicalColourToDevice(CLR_PALEGRAY));
}

TEST_F(Modal, SpaceAnswersOkAndEscCancel) {
  StartWith({Key(EventType::KeyDown, VK_SPACE), Key(EventType::KeyUp, VK_SPACE), Key(EventType::KeyDown, VK_ESC)});
  HWND client = 0;
  CreateShownFrame(0, 0, 300, 300, &client);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "One", "Note", 0, MB_OKCANCEL), MBID_OK);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Two", "Note", 0, MB_OKCANCEL), MBID_CANCEL);
}

TEST_F(Modal, TrackingShowsTheOutlineAndRemovesIt) {
  drv::InputEvent move;
  move.type = EventType::PointerMove;
  move.x = 350;
  move.y = 250;
  StartWith({move, Click(EventType::ButtonUp, 350, 250)});
  // The pointer starts at the screen's centre (320, 240).
  TRACKINFO t{};
  t.rclTrack = RECTL{10, 10, 110, 60};
  t.rclBoundary = RECTL{0, 0, 640, 480};
  t.ptlMaxTrackSize = POINTL{0x7FFF, 0x7FFF};
  t.fs = TF_MOVE;
  EXPECT_TRUE(WinTrackRect(HWND_DESKTOP, 0, &t));
  ASSERT_EQ(record_.outlines.size(), 3u);
  EXPECT_EQ(record_.outlines[0].xLeft, 10);
  EXPECT_EQ(record_.outlines[1].xLeft, 40);
  EXPECT_EQ(record_.outlines[1].yTop, 70);
  EXPECT_EQ(record_.outlines[2].xRight, 0);
}

}  // namespace
