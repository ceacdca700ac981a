// The viewer and the tiler as ordinary programs of an X desktop, with and
// without a window manager: each frame a top-level window where the
// programs compute it, titled, mapped only once painted; moved, sized,
// maximised, minimised and closed through the desktop with the programs'
// records following; the tiler's full screen over the whole root and back;
// the viewer's right-drag copy where it was dropped; a message box a
// transient of its owner.
#include "desktop_session.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using desktop::DesktopSession;
using desktop::Geometry;

constexpr int kRootHeight = 1024;


class Viewer : public DesktopSession {
 protected:
  // A 200 x 150 red picture: the viewer's picture area is its least, 320 x
  // 240, so the frame is 328 x 296 with its lower-left corner at (100, 100).
  unsigned long StartViewer(const std::vector<std::string>& words = {"pic.bmp"}) {
    WritePicture("pic.bmp", 200, 150, 255, 0, 0);
    std::vector<std::string> argv{QUILVO_PATH};
    argv.insert(argv.end(), words.begin(), words.end());
    Start(argv, {});
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] { return (window = WindowNamed(words[0])) != 0; })) << "no window titled " << words[0];
    return window;
  }
};

TEST_P(Viewer, TheFrameIsATopLevelWindowWhereTheProgramPutsItTitledWithThePicture) {
  const unsigned long window = StartViewer();
  ASSERT_NE(window, 0u);
  const Geometry g = GeometryOf(window);
  if (!OnWeston()) {
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, kRootHeight - 100 - 296);
  }
  EXPECT_EQ(g.width, 328);
  EXPECT_EQ(g.height, 296);
  EXPECT_NE(Property(window, "WM_CLASS").find("\"quilvo\", \"Quilvo\""), std::string::npos);
  EXPECT_NE(Property(window, "_NET_WM_NAME").find("\"pic.bmp\""), std::string::npos);
  EXPECT_NE(Property(window, "_NET_WM_PID").find(std::to_string(programs_.back())), std::string::npos);
  EXPECT_NE(Property(window, "_NET_WM_ICON").find("_NET_WM_ICON(CARDINAL)"), std::string::npos);
  EXPECT_NE(Property(window, "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"), std::string::npos);
}

// When the window first shows, the picture is in it: a poll that sees it
// mapped sees the picture's red in the middle of the picture area.
TEST_P(Viewer, NothingIsMappedBeforeItsFirstPaint) {
  const unsigned long window = StartViewer();
  ASSERT_NE(window, 0u);
  desktop::Import(std::to_string(window), Path("first.png"));
  int r = 0, g = 0, b = 0;
  ASSERT_EQ(std::sscanf(desktop::PixelOf(Path("first.png"), 164, 24 + 120).c_str(), "%d %d %d", &r, &g, &b), 3);
  EXPECT_GT(r, 128);  // the picture's red in the device colours, never black
  EXPECT_EQ(g + b, 0);
}

TEST_P(Viewer, TheClipboardOnlyModeMapsNothing) {
  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  Display* probe = XOpenDisplay(nullptr);
  ASSERT_NE(probe, nullptr);
  XSelectInput(probe, DefaultRootWindow(probe), SubstructureNotifyMask);
  XSync(probe, False);
  EXPECT_EQ(Wait(Start({QUILVO_PATH, "?pic.bmp"}, {})), 0);
  XSync(probe, False);
  int maps = 0;
  while (XPending(probe) > 0) {
    XEvent e;
    XNextEvent(probe, &e);
    if (e.type == MapNotify) ++maps;
  }
  XCloseDisplay(probe);
  EXPECT_EQ(maps, 0);
}

// The pointer is the user's: starting, showing, a press and release on the
// picture (the move gesture, with no motion) and closing leave it where the
// user put it.
TEST_P(Viewer, ThePointerStaysWhereTheUserPutItFromStartToClose) {
  const unsigned long window = StartUnderThePointer([&] { return StartViewer(); });
  ASSERT_NE(window, 0u);
  const int x = GeometryOf(window).x;
  const std::pair<int, int> inside = ClickInside(window, 160, 140);
  EXPECT_EQ(PointerAt(), inside);
  EXPECT_EQ(GeometryOf(window).x, x);
  SendClose(window);
  EXPECT_EQ(Wait(programs_.back()), 0);
  EXPECT_EQ(PointerAt(), inside);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Viewer, desktop::AllSessions(), desktop::SessionName);

// Where a copy opens is the manager's on Weston, which places new windows
// itself.
class ViewerDrags : public Viewer {};

// The copy's outline follows the right-drag; the new viewer's window opens
// with its lower-left corner where the outline's was dropped.
TEST_P(ViewerDrags, ARightDragCopyOpensWhereTheOutlineWasDropped) {
  const unsigned long window = StartViewer();
  ASSERT_NE(window, 0u);
  const Geometry g = GeometryOf(window);
  // The drag goes on from where the pointer was pressed.
  probe_->WarpTo(g.x + 160, g.y + 140);
  probe_->Press(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto [cx, cy] = PointerAt();
  for (int step = 1; step <= 2; ++step) {
    probe_->WarpTo(cx + 50 * step, cy + 25 * step);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  probe_->Release(3);
  // The copy is titled with the picture's name, as the viewer is.
  unsigned long copy = 0;
  const auto findCopy = [&] {
    for (Window w : probe_->WindowsNamed("pic.bmp"))
      if (w != window) copy = w;
    return copy != 0;
  };
  ASSERT_TRUE(WaitFor(findCopy)) << "no copy of the viewer titled pic.bmp";
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(copy).width == 328; }));
  const Geometry c = GeometryOf(copy);
  EXPECT_EQ(c.x, g.x + 100);
  EXPECT_EQ(c.y + c.height, g.y + g.height + 50);
  EXPECT_EQ(GeometryOf(window).x, g.x);  // the viewer itself stays
}

INSTANTIATE_TEST_SUITE_P(Desktop, ViewerDrags, desktop::XvfbSessions(), desktop::SessionName);

class LargePicture : public DesktopSession {
 protected:
  LargePicture() { screen_ = "1600x1000x24"; }
};

// A 12-megapixel picture on a 1600 x 1000 screen: the frame fits the work
// area (its sizing border aside), title bar and buttons within reach.
TEST_P(LargePicture, TheViewersFrameFitsTheWorkArea) {
  WritePicture("big.bmp", 4000, 3000, 0, 128, 255);
  Start({QUILVO_PATH, "big.bmp"}, {});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed("big.bmp")) != 0; }, 20000));
  const Geometry g = GeometryOf(window);
  EXPECT_GE(g.x, -4);
  EXPECT_GE(g.y, -4);
  EXPECT_LE(g.x + g.width, 1600 + 4);
  EXPECT_LE(g.y + g.height, 1000 + 4);
  EXPECT_GT(g.width, 320);
}

// A panel of 32 rows along the top that reserves them with a strut (no
// manager's _NET_WORKAREA without openbox): the frame fits the rest.
TEST_P(LargePicture, TheViewersFrameFitsTheScreenLessAPanelsStrut) {
  Display* panel = XOpenDisplay(nullptr);
  ASSERT_NE(panel, nullptr);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = False;
  const ::Window dock = XCreateWindow(panel, DefaultRootWindow(panel), 0, 0, 1600, 32, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  const Atom dockType = XInternAtom(panel, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(panel, dock, XInternAtom(panel, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dockType), 1);
  const unsigned long strut[12] = {0, 0, 32, 0, 0, 0, 0, 0, 0, 1599, 0, 0};
  XChangeProperty(panel, dock, XInternAtom(panel, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XMapWindow(panel, dock);
  XSync(panel, False);
  WritePicture("big.bmp", 4000, 3000, 0, 128, 255);
  Start({QUILVO_PATH, "big.bmp"}, {});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed("big.bmp")) != 0; }, 20000));
  const Geometry g = GeometryOf(window);
  EXPECT_GE(g.y, 32 - 4);
  EXPECT_LE(g.y + g.height, 1000 + 4);
  EXPECT_GE(g.height, 1000 - 32 - 8 - 20);
  XCloseDisplay(panel);
}

// On Weston the manager puts a new frame below its panel, which no X
// window's strut tells of: the frame then reaches past the screen until it
// is fitted to the place it got.
INSTANTIATE_TEST_SUITE_P(Desktop, LargePicture, desktop::XvfbSessions(), desktop::SessionName);

// A 3840 x 1080 screen shown on two monitors of 1920 x 1080 side by side.
class TwoMonitors : public DesktopSession {
 protected:
  TwoMonitors() {
    screen_ = "3840x1080x24";
    monitors_ = {"left 1920/508x1080/286+0+0 screen", "right 1920/508x1080/286+1920+0 none"};
  }

  // The frame's window lies on the right monitor, its sizing border aside.
  static void ExpectOnTheRightMonitor(const Geometry& g) {
    EXPECT_GE(g.x, 1920 - 4);
    EXPECT_LE(g.x + g.width, 3840 + 4);
    EXPECT_GE(g.y, -4);
    EXPECT_LE(g.y + g.height, 1080 + 4);
  }
};

// A new frame opens on the monitor holding the pointer, and a panorama is
// fitted to that monitor, not to the whole root.
TEST_P(TwoMonitors, APanoramaIsFittedWithinTheMonitorHoldingThePointer) {
  WritePicture("wide.bmp", 3600, 600, 200, 100, 50);
  probe_->WarpTo(2880, 540);
  Start({QUILVO_PATH, "wide.bmp"}, {});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed("wide.bmp")) != 0; }));
  const Geometry g = GeometryOf(window);
  ExpectOnTheRightMonitor(g);
  EXPECT_LE(g.width, 1920 + 8);
  EXPECT_GT(g.width, 1800);
}

// A message box opens on its owner's monitor, centred on it.
TEST_P(TwoMonitors, AMessageBoxOpensOnItsOwnersMonitor) {
  probe_->WarpTo(2880, 540);
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  const Geometry t = GeometryOf(window);
  ExpectOnTheRightMonitor(t);
  // The pointer goes to the left monitor: the box still follows its owner.
  probe_->WarpTo(500, 500);
  Keys(window, "F1");
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowNamed("Help of Key assigns / Tesmar")) != 0; }));
  const Geometry b = GeometryOf(box);
  ExpectOnTheRightMonitor(b);
  EXPECT_NEAR(b.x + b.width / 2, t.x + t.width / 2, 1);
  Keys(box, "Return");
  ASSERT_TRUE(WaitFor([&] { return WindowNamed("Help of Key assigns / Tesmar") == 0; }));
  SendClose(window);
  EXPECT_EQ(Wait(programs_.back()), 0);
}

// Full screen covers the frame's monitor alone: the tiler's play and the
// viewer's full screen, each started on the right monitor.
TEST_P(TwoMonitors, FullScreenCoversTheFramesMonitorOnly) {
  probe_->WarpTo(2880, 540);
  const unsigned long tiler = StartTiler();
  ASSERT_NE(tiler, 0u);
  Keys(tiler, "F5");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(tiler).width == 1920; })) << GeometryOf(tiler).width;
  Geometry g = GeometryOf(tiler);
  EXPECT_EQ(g.x, 1920);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.height, 1080);
  Keys(tiler, "F5");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(tiler).width == 848; }));
  ExpectOnTheRightMonitor(GeometryOf(tiler));
  SendClose(tiler);

  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  Start({QUILVO_PATH, "pic.bmp"}, {});
  unsigned long viewer = 0;
  ASSERT_TRUE(WaitFor([&] { return (viewer = WindowNamed("pic.bmp")) != 0; }));
  Keys(viewer, "f");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(viewer).width == 1920; })) << GeometryOf(viewer).width;
  g = GeometryOf(viewer);
  EXPECT_EQ(g.x, 1920);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.height, 1080);
}

INSTANTIATE_TEST_SUITE_P(Desktop, TwoMonitors, desktop::XvfbSessions(), desktop::SessionName);

class Tiler : public DesktopSession {
 protected:
  void Quit(unsigned long window) {
    Keys(window, "F3");
    EXPECT_EQ(Wait(programs_.back()), 0);
  }

  // F2: Play in the gallery-sized window, whose frame takes any size (the
  // gallery's keeps its own), once the manager has been told so.
  void PlayInTheWindow(unsigned long window) {
    Keys(window, "F2");
    ASSERT_TRUE(WaitFor([&] { return Property(window, "WM_NORMAL_HINTS").find("maximum size") == std::string::npos; }));
  }
};

TEST_P(Tiler, F5CoversTheWholeRootWithTheTilersPixelsAndF5AgainGoesBack) {
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  Keys(window, "F5");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 1280 && GeometryOf(window).x == 0; }));
  const Geometry full = GeometryOf(window);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.height, kRootHeight);
  if (WithManager()) {
    EXPECT_NE(Property(window, "_NET_WM_STATE").find("FULLSCREEN"), std::string::npos);
  }
  Keys(window, "F5");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 848; }));
  const Geometry back = GeometryOf(window);
  if (!OnWeston()) {
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, kRootHeight - 100 - 412);
  }
  EXPECT_EQ(back.height, 412);
  // Full screen once more, and the root as the X server shows it (on
  // Weston, which keeps no root of pixels, the full-screen window) is the
  // tiler's screen as it ends there.
  Keys(window, "F5");
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 1280; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  desktop::Import(OnWeston() ? std::to_string(window) : std::string("root"), Path("root.png"));
  Quit(window);
  EXPECT_EQ(desktop::SamePixels(Path("root.png"), Path("shot.bmp")), "same\n");
}

TEST_P(Tiler, AMessageBoxIsATransientOfItsOwner) {
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  Keys(window, "F1");
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowNamed("Help of Key assigns / Tesmar")) != 0; }));
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  EXPECT_NE(Property(box, "WM_TRANSIENT_FOR").find(id), std::string::npos) << Property(box, "WM_TRANSIENT_FOR");
  // Centred on its owner, where the manager keeps the place asked for.
  const Geometry b = GeometryOf(box), t = GeometryOf(window);
  if (!OnWeston()) {
    EXPECT_NEAR(b.x + b.width / 2, t.x + t.width / 2, 1);
    EXPECT_NEAR(b.y + b.height / 2, t.y + t.height / 2, 1);
  }
  Keys(box, "Return");
  ASSERT_TRUE(WaitFor([&] { return WindowNamed("Help of Key assigns / Tesmar") == 0; }));
  Quit(window);
}

TEST_P(Tiler, ThePointerStaysWhereTheUserPutItFromStartToClose) {
  const unsigned long window = StartUnderThePointer([&] { return StartTiler(); });
  ASSERT_NE(window, 0u);
  const std::pair<int, int> inside = ClickInside(window, 300, 200);
  EXPECT_EQ(PointerAt(), inside);
  Keys(window, "F1");
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowNamed("Help of Key assigns / Tesmar")) != 0; }));
  EXPECT_EQ(PointerAt(), inside);
  Keys(box, "Return");
  ASSERT_TRUE(WaitFor([&] { return WindowNamed("Help of Key assigns / Tesmar") == 0; }));
  SendClose(window);
  EXPECT_EQ(Wait(programs_.back()), 0);
  EXPECT_EQ(PointerAt(), inside);
}

// A size the manager gives in Play (a configure request of another client,
// as a pager's or a tiling script's) is the frame's: its own title bar spans
// it on the screen the tiler ends with, wherever the manager put the window.
TEST_P(Tiler, ASizeGivenThroughTheManagerIsTheFrames) {
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  PlayInTheWindow(window);
  probe_->Resize(window, 908, 412);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 908; })) << GeometryOf(window).width;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Geometry g = GeometryOf(window);
  Quit(window);
  EXPECT_EQ(desktop::PixelOf(Path("shot.bmp"), g.x + 850, g.y + 10), "0 0 170\n");
  EXPECT_EQ(desktop::PixelOf(Path("shot.bmp"), g.x + 908 + 1, g.y + 10), desktop::PixelOf(Path("shot.bmp"), 5, 5));
}

// Through the X clipboard both ways: the viewer's copy is there for other
// programs after it ended (as PNG), and the tiler takes it in.
TEST_P(Tiler, TheViewersCopyGoesThroughTheXClipboardToOthersAndToTheTiler) {
  // The tiler empties the clipboard as it starts, before its window shows.
  const unsigned long window = StartTiler({"PM_CLIPBOARD="});
  ASSERT_NE(window, 0u);
  const pid_t tiler = programs_.back();
  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  ASSERT_EQ(Wait(Start({QUILVO_PATH, "?pic.bmp"}, {"PM_CLIPBOARD="})), 0);
  const std::string pasted = desktop::OutputOf({"/usr/bin/xclip", "-o", "-selection", "clipboard", "-t", "image/png"});
  testenv::WriteFile(Path("pasted.png"), std::vector<unsigned char>(pasted.begin(), pasted.end()));
  int w = 0, h = 0, r = 0, g = 0, b = 0;
  ASSERT_EQ(std::sscanf(desktop::OutputOf({"/usr/bin/python3", "-c",
                                          "import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                                          "print(*i.size, *i.convert('RGB').getpixel((100, 75)))",
                                          Path("pasted.png")})
                            .c_str(),
                        "%d %d %d %d %d", &w, &h, &r, &g, &b),
            5);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  EXPECT_GT(r, 128);
  EXPECT_EQ(g + b, 0);
  // The gallery's first cell shows the picture once the tiler's poll took it.
  ASSERT_TRUE(WaitFor([&] {
    desktop::Import(std::to_string(window), Path("tiler.png"));
    const std::string red = desktop::OutputOf(
        {"/usr/bin/python3", "-c",
         "import sys; from PIL import Image; i = Image.open(sys.argv[1]).convert('RGB'); "
         "print(sum(1 for p in i.getdata() if p[0] > 128 and p[1] + p[2] < 64))",
         Path("tiler.png")});
    return std::atoi(red.c_str()) > 1000;
  })) << "the tiler took no picture in";
  SendClose(window);
  EXPECT_EQ(Wait(tiler), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Tiler, desktop::AllSessions(), desktop::SessionName);

// Drags handed to the manager and its maximise: Weston moves and sizes with
// its own seat's pointer, which the XTEST input of these tests does not
// drive (it stays within Xwayland).
class TilerDrags : public Tiler {};

// A title-bar drag and a border drag move and size the X window, and the
// tiler's own records follow: the gallery goes back to the moved place
// after F2 twice, and the screen it ends with (in Play, whose frame takes
// any size) holds the frame at its place and size.
TEST_P(TilerDrags, TitleBarDragAndBorderResizeMoveTheWindowAndTheRecordsFollow) {
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  const Geometry g = GeometryOf(window);
  probe_->WarpTo(g.x + 400, g.y + 12);
  probe_->Drag(1, {{20, 10}, {40, 20}});
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).x == g.x + 60; })) << GeometryOf(window).x;
  EXPECT_EQ(GeometryOf(window).y, g.y + 30);
  Keys(window, "F2 F2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(GeometryOf(window).x, g.x + 60);
  PlayInTheWindow(window);
  // The right border, 2 pels in from the window's right edge.
  const Geometry moved = GeometryOf(window);
  probe_->WarpTo(moved.x + moved.width - 2, moved.y + 200);
  probe_->Drag(1, {{30, 0}, {30, 0}});
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 908; })) << GeometryOf(window).width;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Quit(window);
  // The title bar of the active frame is dark blue beyond the old right
  // edge, up to the boxes.
  EXPECT_EQ(desktop::PixelOf(Path("shot.bmp"), moved.x + 850, moved.y + 10), "0 0 170\n");
  EXPECT_EQ(desktop::PixelOf(Path("shot.bmp"), moved.x + 200, moved.y - 1), desktop::PixelOf(Path("shot.bmp"), 5, 5));
}

// In Play (the gallery's frame keeps its size and does not maximise).
TEST_P(TilerDrags, TheMaximiseAndMinimiseBoxesAndTheManagersCloseWork) {
  const unsigned long window = StartTiler();
  ASSERT_NE(window, 0u);
  PlayInTheWindow(window);
  const Geometry g = GeometryOf(window);
  // The maximise box is the last 20 pels of the title bar, inside the border.
  const int boxY = g.y + 4 + 10;
  // It asks the manager to maximise, which fills the work area with the
  // window; without one the layer puts the frame's border just outside it.
  ClickAt(g.x + g.width - 4 - 10, boxY);
  const int outside = WithManager() ? 0 : 4;
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 1280 + 2 * outside; }))
      << GeometryOf(window).x << "," << GeometryOf(window).y << " " << GeometryOf(window).width << "x"
      << GeometryOf(window).height << " " << testenv::ReadText(Path("program.log"));
  EXPECT_EQ(GeometryOf(window).x, -outside);
  EXPECT_EQ(GeometryOf(window).height, kRootHeight + 2 * outside);
  if (WithManager()) {
    EXPECT_NE(Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ"),
              std::string::npos);
  }
  // Restored by the same box, now at the screen's top right.
  ClickAt(1280 + outside - 4 - 10, 4 - outside + 10);
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(window).width == 848; }));
  EXPECT_EQ(GeometryOf(window).x, g.x);
  // The minimise box, left of the maximise box.
  ClickAt(g.x + g.width - 4 - 30, boxY);
  if (WithManager()) {
    EXPECT_TRUE(WaitFor([&] { return Property(window, "WM_STATE").find("Iconic") != std::string::npos; }))
        << Property(window, "WM_STATE") << GeometryOf(window).x << "," << GeometryOf(window).y << " "
        << GeometryOf(window).width;
  } else {
    EXPECT_TRUE(WaitFor([&] { return !GeometryOf(window).viewable; }));
  }
  SendClose(window);
  EXPECT_EQ(Wait(programs_.back()), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, TilerDrags, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
