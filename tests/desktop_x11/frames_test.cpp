// Frames and the window manager's sizes: whatever the manager (or, without
// one, another client) does to a frame's window, the X window shows exactly
// the layer's screen at that place, compared pel for pel with the layer's
// own screenshot; a resized or maximised viewer frame keeps the size it was
// given with the picture fitted into it, and is restored to the place
// before; a quick click never moves a frame; the tiler's gallery frame
// stays whole on a screen too small for it.
#include "desktop_session.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using desktop::DesktopSession;
using desktop::Geometry;

constexpr int kBorder = 4, kTitle = 20, kButtons = 28;

// A client message to the root, as a pager or a tool like wmctrl sends it.
void SendToManager(unsigned long window, const char* type, const std::vector<long>& data) {
  Display* d = XOpenDisplay(nullptr);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
}

// A new place for the window: asked of the manager (_NET_MOVERESIZE_WINDOW,
// as wmctrl -e does), or without one set directly, as any client may.
void PlaceWindow(unsigned long window, bool manager, int x, int y, int width, int height) {
  if (manager) {
    constexpr long kPlaceAndSize = StaticGravity | (0xF << 8) | (2 << 12);  // x, y, width, height; from a pager
    SendToManager(window, "_NET_MOVERESIZE_WINDOW", {kPlaceAndSize, x, y, width, height});
    return;
  }
  Display* d = XOpenDisplay(nullptr);
  XMoveResizeWindow(d, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(d, False);
  XCloseDisplay(d);
}

void SetMaximized(unsigned long window, bool on) {
  Display* d = XOpenDisplay(nullptr);
  const long vertical = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  const long horizontal = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  XCloseDisplay(d);
  SendToManager(window, "_NET_WM_STATE", {on ? 1 : 0, vertical, horizontal, 2});
}

void ExpectFitted(const std::string& capture, const Geometry& g, int width, int height);

class FrameSession : public DesktopSession {
 protected:
  FrameSession() { screen_ = "1600x1000x24"; }

  // A picture of width x height whose pels are never black.
  void WriteNeverBlack(const std::string& name, int width, int height) {
    WritePicture(name, width, height, [&](int x, int y, unsigned char* rgb) {
      rgb[0] = static_cast<unsigned char>(40 + x * 200 / width);
      rgb[1] = static_cast<unsigned char>(40 + y * 200 / height);
      rgb[2] = 160;
    });
  }

  // The viewer on such a picture (pic.bmp), its screen written to shot.bmp
  // when it ends.
  unsigned long StartViewer(int width, int height) {
    WriteNeverBlack("pic.bmp", width, height);
    Start({QUILVO_PATH, "pic.bmp"}, {"PM_SCREENSHOT=" + Path("shot.bmp")});
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] { return (window = WindowNamed("pic.bmp")) != 0; }, 20000)) << "no viewer window";
    return window;
  }

  // The part of the root the window covers, as the X server shows it, once
  // it stays the same for a while (the program has painted). Under Weston,
  // whose Xwayland keeps no root of pixels, the window's own.
  std::string SettledCapture(unsigned long window, Geometry* shown) {
    const std::string file = Path("window.png"), before = Path("before.png");
    WaitFor([&] {
      const Geometry g = GeometryOf(window);
      *shown = g;
      const int x0 = std::max(0, g.x), y0 = std::max(0, g.y);
      const int x1 = std::min(1600, g.x + g.width), y1 = std::min(1000, g.y + g.height);
      shown->x = x0;
      shown->y = y0;
      shown->width = x1 - x0;
      shown->height = y1 - y0;
      std::filesystem::remove(before);
      if (std::filesystem::exists(file)) std::filesystem::rename(file, before);
      if (OnWeston())
        desktop::Import(std::to_string(window), file);
      else
        desktop::Import("root", file,
                        {"-crop", std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" + std::to_string(x0) +
                                      "+" + std::to_string(y0),
                         "+repage"});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return std::filesystem::exists(before) &&
             desktop::SamePixels(before, file) == "same\n";
    });
    return file;
  }

  // Ends the viewer with the manager's close; its screenshot is the layer's
  // screen then. (A key typed with xdotool to a window that closes on its
  // press leaves the key held in the server, repeating into the next one.)
  void Quit(unsigned long window, pid_t viewer) {
    SendClose(window);
    EXPECT_EQ(Wait(viewer), 0);
  }

  // The layer's screenshot holds at (shown.x, shown.y) what capture shows.
  std::string SameAsTheLayer(const std::string& capture, const Geometry& shown) {
    return desktop::SamePixels(Path("shot.bmp"), capture, {std::to_string(shown.x), std::to_string(shown.y)});
  }

  // The window, once settled, shows what the layer's screenshot holds at
  // its place (under Weston the capture is the window's own); then the
  // program is ended.
  void ExpectShownAsTheLayerThenQuit(unsigned long window, pid_t program) {
    Geometry shown;
    const std::string capture = SettledCapture(window, &shown);
    if (OnWeston()) shown = GeometryOf(window);
    Quit(window, program);
    EXPECT_EQ(SameAsTheLayer(capture, shown), "same\n");
  }

  // The settled capture of the viewer's window once it has the focus, the
  // picture of width x height judged fitted into it; shown is the
  // capture's place (the window's own on Weston, the part on the root
  // elsewhere), g the window's.
  std::string CaptureFitted(unsigned long window, int width, int height, Geometry* shown, Geometry* g) {
    WaitFor([&] { return probe_->FocusedWindow() == window; }, 2000);
    const std::string capture = SettledCapture(window, shown);
    *g = GeometryOf(window);
    if (OnWeston()) *shown = *g;
    ExpectFitted(capture, Geometry{g->x - shown->x, g->y - shown->y, g->width, g->height}, width, height);
    return capture;
  }

  // Takes the button row of the viewer's frame g from the screen as the
  // user sees it, ends the viewer, and judges the capture (at shown) and the
  // row against the layer's screenshot.
  void QuitAndJudgeWithTheButtonRow(unsigned long window, pid_t viewer, const std::string& capture,
                                    const Geometry& shown, const Geometry& g) {
    const int rowTop = g.y + g.height - kBorder - kButtons;
    const std::string row = Path("row.png");
    ScreenShot(row, {"-crop", std::to_string(g.width - 2 * kBorder) + "x" + std::to_string(kButtons) + "+" +
                                  std::to_string(g.x + kBorder) + "+" + std::to_string(rowTop),
                     "+repage"});
    Quit(window, viewer);
    EXPECT_EQ(SameAsTheLayer(capture, shown), "same\n");
    EXPECT_EQ(desktop::SamePixels(Path("shot.bmp"), row, {std::to_string(g.x + kBorder), std::to_string(rowTop)}),
              "same\n");
  }
};

class Frames : public FrameSession {};
class FramesOnEveryDesktop : public FrameSession {};

// The picture of width x height as the viewer fits it into the window g: at
// its own size when it fits the picture area, else shrunk keeping its
// proportions; centred, black around it. Judged on the capture of g.
void ExpectFitted(const std::string& capture, const Geometry& g, int width, int height) {
  const long areaWidth = g.width - 2 * kBorder, areaHeight = g.height - 2 * kBorder - kTitle - kButtons;
  long drawWidth = width, drawHeight = height;
  if (width > areaWidth || height > areaHeight) {
    if (static_cast<long long>(width) * areaHeight <= static_cast<long long>(height) * areaWidth) {
      drawHeight = areaHeight;
      drawWidth = width * areaHeight / height;
    } else {
      drawWidth = areaWidth;
      drawHeight = height * areaWidth / width;
    }
  }
  // Corners in the capture, rows from the top.
  const long left = g.x + kBorder + (areaWidth - drawWidth) / 2;
  const long top = g.y + kBorder + kTitle + (areaHeight - drawHeight) - (areaHeight - drawHeight) / 2;
  const long middleX = left + drawWidth / 2, middleY = top + drawHeight / 2;
  auto black = [&](long x, long y) { return desktop::PixelOf(capture, static_cast<int>(x), static_cast<int>(y)) == "0 0 0\n"; };
  for (const auto& [x, y] : std::vector<std::pair<long, long>>{
           {left + 1, middleY}, {left + drawWidth - 2, middleY}, {middleX, top + 1}, {middleX, top + drawHeight - 2}}) {
    EXPECT_FALSE(black(x, y)) << "the picture at " << x << "," << y;
  }
  if (left - g.x - kBorder >= 3) {
    EXPECT_TRUE(black(left - 2, middleY));
    EXPECT_TRUE(black(left + drawWidth + 1, middleY));
  }
  if (top - g.y - kBorder - kTitle >= 3) {
    EXPECT_TRUE(black(middleX, top - 2));
    EXPECT_TRUE(black(middleX, top + drawHeight + 1));
  }
}

// A 1200 x 600 picture: its frame 1208 x 656 at (100, 100). As first
// shown and after each change (a configure that changes nothing, a restack,
// moves, sizes, maximise and restore) the frame's window shows the layer's
// own pels, the picture fitted into the size the window was given.
TEST_P(Frames, AfterEveryConfigureTheWindowShowsTheLayersPixels) {
  enum class Change { AsShown, Same, Restack, Move, MovePast, Resize, TooSmall, Maximise, MaximiseAndRestore };
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"as first shown", Change::AsShown},
               {"configured at its own place and size", Change::Same},
               {"covered by another program's window, then raised", Change::Restack},
               {"moved", Change::Move},
               {"moved partly past the screen, which is kept", Change::MovePast},
               {"resized", Change::Resize},
               {"resized below the smallest frame", Change::TooSmall},
               {"maximised", Change::Maximise},
               {"maximised and restored", Change::MaximiseAndRestore}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned long window = StartViewer(1200, 600);
    const pid_t viewer = programs_.back();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 1208; })) << GeometryOf(window).width;
    const Geometry start = GeometryOf(window);
    auto maximise = [&] {
      if (WithManager()) {
        SetMaximized(window, true);
      } else {  // the frame's own maximise box
        ClickInside(window, start.width - kBorder - kTitle / 2, kBorder + kTitle / 2);
      }
    };
    Geometry wanted = start;
    switch (c.change) {
      case Change::AsShown:
        break;
      case Change::Same:
        PlaceWindow(window, WithManager(), start.x, start.y, start.width, start.height);
        break;
      case Change::Restack: {
        Start({TESMAR_PATH, Path("save.bmp")}, {});  // its gallery frame over the viewer's
        ASSERT_TRUE(WaitFor([&] {
          return !probe_->WindowsOfClass("tesmar").empty();
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        probe_->Raise(window);
        break;
      }
      case Change::Move:
        wanted.x += 37;
        wanted.y += 23;
        PlaceWindow(window, WithManager(), wanted.x, wanted.y, start.width, start.height);
        break;
      case Change::MovePast:
        wanted.x = 1000;
        PlaceWindow(window, WithManager(), wanted.x, wanted.y, start.width, start.height);
        break;
      case Change::Resize:
        wanted = Geometry{150, 120, 700, 500};
        PlaceWindow(window, WithManager(), 150, 120, 700, 500);
        break;
      case Change::TooSmall:
        wanted = Geometry{150, 120, 328, 296};
        PlaceWindow(window, WithManager(), 150, 120, 200, 150);
        break;
      case Change::Maximise:
        wanted = WithManager() ? Geometry{0, 0, 1600, 1000} : Geometry{-kBorder, -kBorder, 1608, 1008};
        maximise();
        break;
      case Change::MaximiseAndRestore:
        maximise();
        ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width > 1208; }));
        if (WithManager()) SetMaximized(window, false);
        else ClickInside(window, GeometryOf(window).width - kBorder - kTitle / 2, kBorder + kTitle / 2);
        break;
    }
    ASSERT_TRUE(WaitFor([&] {
      const Geometry g = GeometryOf(window);
      return g.x == wanted.x && g.y == wanted.y && g.width == wanted.width && g.height == wanted.height;
    })) << GeometryOf(window).x << "," << GeometryOf(window).y << " " << GeometryOf(window).width << "x"
        << GeometryOf(window).height;
    if (WithManager() && c.change == Change::Maximise) {
      EXPECT_NE(Property(window, "_NET_WM_STATE").find("MAXIMIZED_VERT"), std::string::npos);
    }
    WaitFor([&] { return probe_->FocusedWindow() == window; }, 2000);
    Geometry shown;
    const std::string capture = SettledCapture(window, &shown);
    const Geometry g = GeometryOf(window);
    ExpectFitted(capture, Geometry{g.x - shown.x, g.y - shown.y, g.width, g.height}, 1200, 600);
    Quit(window, viewer);
    EXPECT_EQ(SameAsTheLayer(capture, shown), "same\n");
    if (programs_.back() != viewer) Stop(programs_.back());  // the tiler that covered it
  }
}

// Press and release in the same instant (a tap) on a
// 12-megapixel picture's frame, again and again, at several places: the
// frame stays where it is. A drag still moves it.
TEST_P(FramesOnEveryDesktop, AQuickClickNeverMovesTheFrame) {
  const unsigned long window = StartViewer(4000, 3000);
  const pid_t viewer = programs_.back();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width > 1000; }, 20000));
  const Geometry g = GeometryOf(window);
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{200, 200}, {g.width - 50, 100}, {300, g.height - 200}}) {
    for (int i = 0; i < 3; ++i) {
      probe_->WarpTo(g.x + dx, g.y + dy);
      probe_->Click(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      const Geometry now = GeometryOf(window);
      EXPECT_EQ(now.x, g.x) << dx << "," << dy;
      EXPECT_EQ(now.y, g.y) << dx << "," << dy;
    }
  }
  // A drag still moves it (Weston's window manager does not carry out the
  // moves a program asks for once its window shows).
  if (!OnWeston()) {
    probe_->WarpTo(g.x + 400, g.y + 400);
    probe_->Drag(1, {{-30, 0}});
    EXPECT_TRUE(WaitFor([&] { return GeometryOf(window).x == g.x - 30; })) << GeometryOf(window).x;
  }
  ExpectShownAsTheLayerThenQuit(window, viewer);
}

// The tiler's gallery frame (848 x 412) keeps its size: the manager is told
// it as the largest size too and refuses a resize and a maximise; the
// frame's own maximise box does nothing. Without a manager a size set
// directly is taken, the gallery at its place in the larger client. Each
// time the window shows the layer's pels.
TEST_P(Frames, TheGalleryFrameKeepsItsSize) {
  for (const bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "maximised" : "resized");
    Start({TESMAR_PATH, Path("save.bmp")}, {"PM_SCREENSHOT=" + Path("shot.bmp")});
    const pid_t tiler = programs_.back();
    unsigned long window = 0;
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<Window> found = probe_->WindowsOfClass("tesmar");
      window = found.empty() ? 0 : found[0];
      return window != 0 && GeometryOf(window).width == 848;
    })) << "no tiler window";
    const Geometry start = GeometryOf(window);
    EXPECT_NE(Property(window, "WM_NORMAL_HINTS").find("maximum size: 848 by 412"), std::string::npos)
        << Property(window, "WM_NORMAL_HINTS");
    Geometry wanted{start.x + 37, start.y + 23, 848, 412};
    if (maximise) {
      if (WithManager()) SetMaximized(window, true);
      else ClickInside(window, start.width - kBorder - kTitle / 2, kBorder + kTitle / 2);
      // A move after it: once it is carried out, so was the maximise.
      PlaceWindow(window, WithManager(), wanted.x, wanted.y, 848, 412);
    } else {
      PlaceWindow(window, WithManager(), wanted.x, wanted.y, 1200, 750);
      if (!WithManager()) wanted.width = 1200, wanted.height = 750;
    }
    ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).x == wanted.x && GeometryOf(window).y == wanted.y; }))
        << GeometryOf(window).x << "," << GeometryOf(window).y;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, wanted.width);
    EXPECT_EQ(g.height, wanted.height);
    if (WithManager()) {
      EXPECT_EQ(Property(window, "_NET_WM_STATE").find("MAXIMIZED"), std::string::npos);
    }
    Geometry shown;
    const std::string capture = SettledCapture(window, &shown);
    Quit(window, tiler);
    EXPECT_EQ(SameAsTheLayer(capture, shown), "same\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Desktop, Frames, desktop::XvfbSessions(), desktop::SessionName);

// Under openbox, without a manager and under Weston's Xwayland: a size
// given to the viewer's window by another client (a resize request, which
// the manager carries out), and the frame's own maximise box, give the
// frame a size it keeps, the picture fitted into it; the window shows the
// layer's pels of the frame there.
TEST_P(FramesOnEveryDesktop, AGivenSizeIsKeptAndThePictureFittedIntoIt) {
  for (const bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "maximised" : "resized");
    const unsigned long window = StartViewer(1200, 600);
    const pid_t viewer = programs_.back();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).viewable && GeometryOf(window).width == 1208; }));
    if (maximise) {
      ClickInside(window, GeometryOf(window).width - kBorder - kTitle / 2, kBorder + kTitle / 2);
      ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width > 1500; })) << GeometryOf(window).width;
      if (WithManager()) {
        EXPECT_TRUE(WaitFor([&] { return Property(window, "_NET_WM_STATE").find("MAXIMIZED_HORZ") != std::string::npos; }));
      }
    } else {
      probe_->Resize(window, 700, 500);
      ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 700 && GeometryOf(window).height == 500; }))
          << GeometryOf(window).width << "x" << GeometryOf(window).height;
    }
    Geometry shown, g;
    const std::string capture = CaptureFitted(window, 1200, 600, &shown, &g);
    Quit(window, viewer);
    EXPECT_EQ(SameAsTheLayer(capture, shown), "same\n");
  }
}

// The maximise box, and a double-click on the title bar, maximise the
// viewer's frame and a second time restore it: back at its earlier place
// and size, not maximised any more for the manager. Restored (by the box,
// or by the desktop as a pager or the manager's own key does it) after the
// next picture was chosen while maximised, the frame is fitted around that
// picture at the earlier lower-left corner (Weston's manager, which
// restores the window's place itself, keeps its top left). Then the
// picture is fitted and the window and its button row are on the screen as
// the layer has them.
TEST_P(FramesOnEveryDesktop, MaximisedAndRestoredTheFrameIsBackAsBefore) {
  WriteNeverBlack("zz.bmp", 500, 300);
  WriteNeverBlack("zzz.bmp", 1100, 560);
  const unsigned long window = StartViewer(1200, 600);
  const pid_t viewer = programs_.back();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).viewable && GeometryOf(window).width == 1208; }));
  auto describe = [&] {
    const Geometry g = GeometryOf(window);
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
           std::to_string(g.height) + " " + Property(window, "_NET_WM_STATE");
  };
  auto maximised = [&] { return Property(window, "_NET_WM_STATE").find("MAXIMIZED_HORZ") != std::string::npos; };
  const struct {
    const char* what;
    bool box, restoredByTheDesktop;
    const char* next;  // the picture chosen while maximised, of width x height
    int width, height;
  } cases[] = {{"the maximise box", true, false, nullptr, 1200, 600},
               {"a double-click on the title bar", false, false, nullptr, 1200, 600},
               {"restored by the desktop, the next picture chosen while maximised", true, true, "zz.bmp", 500, 300},
               {"the maximise box, the next picture chosen while maximised", true, false, "zzz.bmp", 1100, 560}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto toggle = [&](bool restore) {
      WaitFor([&] { return probe_->FocusedWindow() == window; }, 2000);
      const Geometry g = GeometryOf(window);
      if (restore && c.restoredByTheDesktop && WithManager()) {
        SetMaximized(window, false);
      } else if (c.box) {
        ClickInside(window, g.width - kBorder - kTitle / 2, kBorder + kTitle / 2);
      } else {
        probe_->WarpTo(g.x + g.width / 2, g.y + kBorder + kTitle / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        probe_->Click(1, 2);
      }
    };
    const Geometry before = GeometryOf(window);
    toggle(false);
    ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width > 1500 && (!WithManager() || maximised()); }, 20000))
        << describe();
    Geometry wanted = before;
    if (c.next != nullptr) {
      Keys(window, "Right");
      ASSERT_TRUE(WaitFor([&] { return WindowNamed(c.next) != 0; }, 20000));
      Geometry shown;
      SettledCapture(window, &shown);  // shown, as a user sees it before restoring
      wanted.width = c.width + 2 * kBorder;
      wanted.height = std::max(c.height, 240) + 2 * kBorder + kTitle + kButtons;
      if (!OnWeston()) wanted.y = before.y + before.height - wanted.height;
    }
    toggle(true);
    ASSERT_TRUE(WaitFor([&] {
      const Geometry g = GeometryOf(window);
      return g.x == wanted.x && g.y == wanted.y && g.width == wanted.width && g.height == wanted.height &&
             !maximised();
    }, 20000)) << describe();
  }
  Geometry shown, g;
  const std::string capture = CaptureFitted(window, 1100, 560, &shown, &g);
  QuitAndJudgeWithTheButtonRow(window, viewer, capture, shown, g);
}

// The viewer's frame dragged by its body 30 pels to the left: the window
// moves with it, except under Weston, whose window manager does not carry
// out the moves a program asks for once its window shows and says nothing
// of it. Either way the frame is then where its window is: the window shows
// the layer's screen there, and a click on the maximise box lands on it.
TEST_P(FramesOnEveryDesktop, ADraggedFrameIsWhereItsWindowIs) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "pixels");
    const unsigned long window = StartViewer(600, 400);
    const pid_t viewer = programs_.back();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).viewable && GeometryOf(window).width == 608; }));
    const Geometry g = GeometryOf(window);
    probe_->WarpTo(g.x + 300, g.y + 200);
    probe_->Drag(1, {{-30, 0}});
    if (OnWeston()) {
      // Nothing comes of the move: the program finds out by itself.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      EXPECT_EQ(GeometryOf(window).x, g.x);
    } else {
      EXPECT_TRUE(WaitFor([&] { return GeometryOf(window).x == g.x - 30; })) << GeometryOf(window).x;
    }
    if (click) {
      ClickInside(window, GeometryOf(window).width - kBorder - kTitle / 2, kBorder + kTitle / 2);
      EXPECT_TRUE(WaitFor([&] { return GeometryOf(window).width > 1500; })) << GeometryOf(window).width;
      Quit(window, viewer);
      continue;
    }
    ExpectShownAsTheLayerThenQuit(window, viewer);
  }
}

// The viewer given 800 x 600 by another client, then the next picture of
// its folder, 3000 x 2000: its frame refits and ends on the screen, the
// button row shown there as the layer has it. Without a manager and under
// openbox the frame is fitted around the picture (1424 x 1000 on the
// 1600 x 1000 screen) where the program puts it; Weston's manager keeps the
// window where it is, below its panel, while it gives it the new size, and
// the frame is then cut to the screen with the picture fitted into it.
TEST_P(FramesOnEveryDesktop, AFrameRefittedToABigPictureStaysOnTheScreen) {
  WriteNeverBlack("zz.bmp", 3000, 2000);
  const unsigned long window = StartViewer(200, 150);
  const pid_t viewer = programs_.back();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).viewable; }));
  probe_->Resize(window, 800, 600);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 800 && GeometryOf(window).height == 600; }))
      << GeometryOf(window).width << "x" << GeometryOf(window).height;
  Keys(window, "Right");
  // On the screen but for the sizing border, which may lie just outside it
  // (as a maximised frame's).
  auto onScreen = [&](const Geometry& g) {
    return g.x >= -kBorder && g.y >= -kBorder && g.x + g.width <= 1600 + kBorder && g.y + g.height <= 1000 + kBorder;
  };
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<Window> named = probe_->WindowsNamed("zz.bmp");
    const Geometry g = GeometryOf(window);
    return !named.empty() && g.width > 800 && g.height > 600 && onScreen(g);
  }, 20000)) << GeometryOf(window).x << "," << GeometryOf(window).y << " " << GeometryOf(window).width << "x"
             << GeometryOf(window).height;
  Geometry shown;
  const std::string capture = SettledCapture(window, &shown);
  const Geometry g = GeometryOf(window);
  EXPECT_TRUE(onScreen(g)) << g.x << "," << g.y << " " << g.width << "x" << g.height;
  if (!OnWeston()) {
    EXPECT_EQ(g.width, 1424);
    EXPECT_EQ(g.height, 1000);
  }
  if (OnWeston()) shown = g;
  ExpectFitted(capture, Geometry{g.x - shown.x, g.y - shown.y, g.width, g.height}, 3000, 2000);
  QuitAndJudgeWithTheButtonRow(window, viewer, capture, shown, g);
}

INSTANTIATE_TEST_SUITE_P(Desktop, FramesOnEveryDesktop, desktop::AllSessions(), desktop::SessionName);

class SmallScreen : public DesktopSession {
 protected:
  SmallScreen() { screen_ = "640x480x24"; }
};

// The tiler's gallery frame (848 x 412) on a 640 x 480 screen keeps its
// size, its title bar on the screen; moved to the left, its fifth column
// shows, as the layer has it.
TEST_P(SmallScreen, TheGalleryFrameStaysWhole) {
  Start({TESMAR_PATH, Path("save.bmp")}, {"PM_SCREENSHOT=" + Path("shot.bmp")});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<Window> found = probe_->WindowsOfClass("tesmar");
    window = found.empty() ? 0 : found[0];
    return window != 0 && GeometryOf(window).width == 848;
  })) << "no tiler window";
  Geometry g = GeometryOf(window);
  EXPECT_EQ(g.height, 412);
  EXPECT_GE(g.y + kBorder, 0);  // the title bar on the screen
  EXPECT_LE(g.y + kBorder + kTitle, 480);
  EXPECT_NE(Property(window, "WM_NORMAL_HINTS").find("minimum size: 848 by 412"), std::string::npos);
  PlaceWindow(window, WithManager(), 640 + kBorder - 848, g.y, 848, 412);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).x == 640 + kBorder - 848; })) << GeometryOf(window).x;
  g = GeometryOf(window);
  EXPECT_EQ(g.width, 848);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  desktop::Import("root", Path("root.png"));
  SendClose(window);
  EXPECT_EQ(Wait(programs_.back()), 0);
  // The frame's visible part, the fifth column's cell at the right edge
  // included, is the layer's, pel for pel.
  const int top = std::max(0, g.y);
  desktop::OutputOf({"/usr/bin/python3", "-c",
                     "import sys; from PIL import Image; "
                     "Image.open(sys.argv[1]).crop((0, int(sys.argv[3]), 640, int(sys.argv[4]))).save(sys.argv[2])",
                     Path("root.png"), Path("part.png"), std::to_string(top), std::to_string(g.y + g.height)});
  EXPECT_EQ(desktop::SamePixels(Path("shot.bmp"), Path("part.png"), {"0", std::to_string(top)}), "same\n");
  // The last cell's raised frame ends 8 pels inside the right border.
  EXPECT_NE(desktop::PixelOf(Path("root.png"), 640 - 8, g.y + kBorder + kTitle + 60), "0 0 0\n");
}

INSTANTIATE_TEST_SUITE_P(Desktop, SmallScreen, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
