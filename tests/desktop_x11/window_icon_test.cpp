// The window's icon on the desktop (_NET_WM_ICON): the program's icon with
// its mask's transparency, read back from the X server.
#include "desktop_session.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using desktop::DesktopSession;

class WindowIcon : public DesktopSession {
 protected:
  // Width, height and ARGB pels of the window's _NET_WM_ICON.
  static std::vector<unsigned long> IconOf(unsigned long window) {
    std::vector<unsigned long> values;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == 0 &&
        data != nullptr && format == 32) {
      const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    XCloseDisplay(display);
    return values;
  }
};

TEST_P(WindowIcon, TheViewersCornersAreTransparentTheTilersSquareIsNot) {
  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  Start({QUILVO_PATH, "pic.bmp"}, {});
  Start({TESMAR_PATH}, {});
  unsigned long viewer = 0, tiler = 0;
  ASSERT_TRUE(WaitFor([&] { return (viewer = WindowNamed("pic.bmp")) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return (tiler = WindowNamed("Tesmar 1.0")) != 0; }));
  for (const unsigned long window : {viewer, tiler}) {
    const std::vector<unsigned long> icon = IconOf(window);
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    const auto alpha = [&](int x, int y) { return (icon[2 + y * 64 + x] >> 24) & 0xFF; };
    EXPECT_EQ(alpha(32, 32), 0xFFu);  // the art
    EXPECT_EQ(alpha(0, 0), window == viewer ? 0u : 0xFFu);
    EXPECT_EQ(alpha(63, 63), window == viewer ? 0u : 0xFFu);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowIcon, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
