// The system menu on the desktop: a single click on the frame's
// system-menu box opens it as a window of its own under the box, and its
// Close ends the program; Alt+Space opens it from the keyboard.

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;

class SystemMenu : public DesktopSession {
 protected:
  // The windows the process shows.
  std::vector<Window> WindowsOf(pid_t pid) { return probe_->WindowsOfProcess(pid); }

  // The program's one window once it shows.
  unsigned long WindowOf(pid_t pid) {
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<unsigned long> windows = WindowsOf(pid);
      window = windows.size() == 1 ? windows[0] : 0;
      return window != 0;
    }));
    return window;
  }

  // The menu: the process's other window, just under the system-menu box.
  unsigned long MenuOf(pid_t pid, unsigned long frame) {
    unsigned long menu = 0;
    EXPECT_TRUE(WaitFor([&] {
      for (unsigned long w : WindowsOf(pid))
        if (w != frame) menu = w;
      return menu != 0;
    })) << "no menu";
    return menu;
  }
};

TEST_P(SystemMenu, ASingleClickOpensItAndItsCloseEndsTheViewer) {
  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  const pid_t pid = Start({QUILVO_PATH, "pic.bmp"}, {});
  const unsigned long frame = WindowOf(pid);
  ASSERT_NE(frame, 0u);
  probe_->WarpInto(frame, 10, 10);
  probe_->Click(1);
  const unsigned long menu = MenuOf(pid, frame);
  ASSERT_NE(menu, 0u);
  const desktop::Geometry f = GeometryOf(frame), m = GeometryOf(menu);
  EXPECT_EQ(m.x, f.x + 4);   // at the box's left edge
  EXPECT_EQ(m.y, f.y + 24);  // under the title bar
  EXPECT_EQ(m.height, 6 * 16 + 2);
  // Close, the sixth item.
  probe_->WarpInto(menu, 20, 1 + 5 * 16 + 8);
  probe_->Click(1);
  EXPECT_EQ(Wait(pid), 0);
}

TEST_P(SystemMenu, AltSpaceOpensItAndItsLetterChoosesOnTheTiler) {
  if (WithManager()) GTEST_SKIP() << "openbox takes Alt+Space for its own window menu";
  const pid_t pid = Start({TESMAR_PATH}, {});
  const unsigned long frame = WindowOf(pid);
  ASSERT_NE(frame, 0u);
  Keys(frame, "alt+space");
  ASSERT_NE(MenuOf(pid, frame), 0u);
  probe_->Type("c");
  EXPECT_EQ(Wait(pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SystemMenu, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
