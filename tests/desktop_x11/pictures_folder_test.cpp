// Started from the desktop's menu (no picture, the home folder as working
// directory, no pictures there), the viewer browses the user's pictures
// folder: the name button shows its first picture.
#include "desktop_session.h"

namespace {

using desktop::DesktopSession;

class MenuStart : public DesktopSession {};

TEST_P(MenuStart, TheNameButtonShowsThePicturesFoldersFirstPicture) {
  std::filesystem::create_directories(Path("Pictures"));
  WritePicture("Pictures/Sunset over the sea.bmp", 200, 150, 255, 0, 0);
  Start({QUILVO_PATH}, {});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed("Quilvo 1.0")) != 0; }));
  Keys(window, "Return");
  EXPECT_TRUE(WaitFor([&] { return WindowNamed("Sunset over the sea.bmp") == window; }))
      << Property(window, "_NET_WM_NAME");
}

INSTANTIATE_TEST_SUITE_P(Desktop, MenuStart, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
