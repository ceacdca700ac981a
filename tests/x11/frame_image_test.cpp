// A frame's X pixels on an X server of the test's own: in every kind of
// memory the frame image keeps them in (a memory file passed to the
// server, a System V segment, plain memory), at scale 1 and 2, a whole
// frame (a large one taken in bands on the cores and put in two halves, a
// middle one in bands and put at once) and a small strip of it after (on
// one thread) reach the window as the screen's pels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screen.h"
#include "platform/platform.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "drivers/x11/frame_image.h"
#include "drivers/x11/x_errors.h"

namespace {

using drv::SegmentKind;

// Stripes of colours that change every few rows and every few columns,
// shifted by turn, so that a row or a column out of place shows.
void PaintStripes(LONG width, LONG height, int turn) {
  const HPS hps = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, width, height});
  for (LONG y = 0, row = 0; y < height; y += 5, ++row) {
    for (LONG x = 0, column = 0; x < width; x += 48, ++column) {
      RECTL cell{x, y, std::min(x + 48, width), std::min(y + 5, height)};
      WinFillRect(hps, &cell, 1 + (row * 3 + column + turn) % 15);
    }
  }
  gfx::DestroyScreenPS(hps);
}

class X11FrameImage : public ::testing::TestWithParam<SegmentKind> {
 protected:
  void SetUp() override {
    if (access(testenv::kXvfb, X_OK) != 0) GTEST_SKIP() << testenv::kXvfb << " is missing (Debian package xvfb)";
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(display_, nullptr);
    drv::InstallXErrorHandlers();
    visual_ = DefaultVisual(display_, DefaultScreen(display_));
    depth_ = DefaultDepth(display_, DefaultScreen(display_));
    std::string error;
    ASSERT_TRUE(format_.Set(display_, visual_, depth_, &error)) << error;
  }

  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // A mapped window of width x height X pixels at the root's corner.
  Window MappedWindow(int width, int height) {
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(display_, window, ExposureMask);
    XMapWindow(display_, window);
    XEvent event;
    do XNextEvent(display_, &event);
    while (event.type != Expose);
    return window;
  }

  // X pixels of the window that differ from the pels of screen (rows
  // bottom-up, width pels each) it shows at scale.
  long Differing(Window window, const std::vector<BYTE>& screen, LONG width, LONG height, int scale) {
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width * scale),
                              static_cast<unsigned>(height * scale), AllPlanes, ZPixmap);
    if (image == nullptr) return width * height;
    long differing = 0;
    for (LONG y = 0; y < height * scale; ++y) {
      for (LONG x = 0; x < width * scale; ++x) {
        const BYTE pel = screen[static_cast<size_t>(height - 1 - y / scale) * width + x / scale];
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != (format_.pixelOf[pel] & 0xFFFFFF)) ++differing;
      }
    }
    XDestroyImage(image);
    return differing;
  }

  static std::vector<BYTE> Screen() {
    const BYTE* pels = gfx::ScreenPels();
    return std::vector<BYTE>(pels, pels + static_cast<size_t>(gfx::ScreenWidth()) * gfx::ScreenHeight());
  }

  testenv::XvfbServer server_{"2200x1100x24"};
  Display* display_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  drv::PixelFormat format_;
};

TEST_P(X11FrameImage, LargeFramesAndSmallStripsShowTheScreen) {
  const struct {
    int scale;
    LONG width, height;
  } cases[] = {{1, 2100, 1050}, {2, 1050, 525}, {1, 700, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at scale " << c.scale);
    ASSERT_TRUE(gfx::InitScreen(c.width, c.height));
    const Window window = MappedWindow(c.width * c.scale, c.height * c.scale);
    const GC gc = XCreateGC(display_, window, 0, nullptr);
    {
      drv::FrameImage image(display_, visual_, depth_, &format_, GetParam());
      image.Show(RECTL{0, 0, c.width, c.height}, c.scale);
      PaintStripes(c.width, c.height, 0);
      image.Take(window, gc, RECTL{0, 0, c.width, c.height});
      XSync(display_, False);
      image.Settled();
      EXPECT_EQ(image.Segment(), GetParam());
      const std::vector<BYTE> whole = Screen();
      EXPECT_EQ(Differing(window, whole, c.width, c.height, c.scale), 0);

      // A strip of the screen changes: only that strip reaches the window.
      const RECTL strip{30, 40, 230, 52};
      PaintStripes(c.width, c.height, 7);
      image.Take(window, gc, strip);
      XSync(display_, False);
      image.Settled();
      std::vector<BYTE> expected = whole;
      const std::vector<BYTE> changed = Screen();
      for (LONG y = strip.yBottom; y < strip.yTop; ++y)
        for (LONG x = strip.xLeft; x < strip.xRight; ++x)
          expected[static_cast<size_t>(y) * c.width + x] = changed[static_cast<size_t>(y) * c.width + x];
      EXPECT_EQ(Differing(window, expected, c.width, c.height, c.scale), 0);
    }
    XFreeGC(display_, gc);
    XDestroyWindow(display_, window);
  }
}

std::string KindName(const testing::TestParamInfo<SegmentKind>& info) {
  const char* names[] = {"Plain", "SystemV", "MemoryFile"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryMemory, X11FrameImage,
                         testing::Values(SegmentKind::MemoryFile, SegmentKind::SystemV, SegmentKind::Plain), KindName);

}  // namespace
