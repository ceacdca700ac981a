// A desktop for one test, of one of three kinds: an Xvfb of its own
// (-displayfd) without a window manager, the same with openbox, or Weston's
// Xwayland (Weston shown in an Xvfb of its own, with Weston's own window
// manager); the programs started on it as they are started from a desktop,
// and the X clients that judge what they show.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bmp_builders.h"
#include "isolated_env.h"
#include "program_runner.h"
#include "weston_server.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>

#include "x_close_request.h"
#include "x_probe.h"

namespace desktop {

using Clock = std::chrono::steady_clock;

constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kXrandr = "/usr/bin/xrandr";

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// What a program (argv[0] a file) writes to its standard output.
inline std::string OutputOf(const std::vector<std::string>& argv) {
  testenv::ProgramSetup apart;
  apart.streamsApart = true;
  return testenv::RunProgramWith(argv, apart).output;
}

// What xdotool writes for the words (parted by spaces) of its command
// chain, such as "mousemove 10 10 sleep 0.2 click 1".
inline std::string Xdotool(const std::string& chain) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  for (const std::string& word : testenv::Split(chain, ' ')) argv.push_back(word);
  return OutputOf(argv);
}

// ImageMagick's picture of a window (an id, or "root") in the file, with
// import's options before the file.
inline void Import(const std::string& window, const std::string& file, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {"/usr/bin/import", "-window", window};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(file);
  OutputOf(argv);
}

// Pillow's judgement of whether picture a holds picture b (at the place
// given by left and top words, else all of it): "same\n", or what differs
// and "same\n" never.
inline std::string SamePixels(const std::string& a, const std::string& b, const std::vector<std::string>& at = {}) {
  std::vector<std::string> argv = {"/usr/bin/python3", JUDGE, "same-pixels", a, b};
  argv.insert(argv.end(), at.begin(), at.end());
  const testenv::ProgramResult r = testenv::RunProgram(argv);
  return r.status == 0 ? r.output + "same\n" : r.output;
}

// Whether a window manager has named its check window on the root.
inline bool ManagerAnnounced() {
  return OutputOf({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
}

// The colour of a pixel of a picture file, as Pillow reads it ("r g b").
inline std::string PixelOf(const std::string& file, int x, int y) {
  return OutputOf({"/usr/bin/python3", "-c",
                   "import sys; from PIL import Image; "
                   "print(*Image.open(sys.argv[1]).convert('RGB').getpixel((int(sys.argv[2]), int(sys.argv[3]))))",
                   file, std::to_string(x), std::to_string(y)});
}

enum class Session { Bare, Openbox, Weston };

// The test names' last part: NoManager, Openbox, Weston.
inline std::string NameOf(Session session) {
  switch (session) {
    case Session::Bare:
      return "NoManager";
    case Session::Openbox:
      return "Openbox";
    case Session::Weston:
      return "Weston";
  }
  return "";
}

inline std::string SessionName(const ::testing::TestParamInfo<Session>& info) { return NameOf(info.param); }
inline void PrintTo(Session session, std::ostream* out) { *out << NameOf(session); }

// Every kind; and the two on Xvfb, for what only an X server of its own
// has (monitors made with xrandr --setmonitor, the root's own pixels).
inline auto AllSessions() { return ::testing::Values(Session::Bare, Session::Openbox, Session::Weston); }
inline auto XvfbSessions() { return ::testing::Values(Session::Bare, Session::Openbox); }

class DesktopSession : public ::testing::TestWithParam<Session> {
 protected:
  DesktopSession() {
    env_.Set("PM_DISPLAY", "x11")
        .Set("PM_SCALE", "1")
        .Set("PM_DRIVES", "")
        .Set("HOME", env_.root().string())
        .Set("XDG_CONFIG_HOME", env_.root().string());
  }

  bool WithManager() const { return GetParam() != Session::Bare; }
  // Weston's window manager places windows itself, wherever the program
  // asks, and Xwayland keeps no root of pixels to read back.
  bool OnWeston() const { return GetParam() == Session::Weston; }

  void SetUp() override {
    for (const char* tool : {"/usr/bin/xwininfo", "/usr/bin/xprop", "/usr/bin/xdotool", "/usr/bin/xclip",
                             "/usr/bin/import"}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is missing (see scripts/install-deps.sh)";
    }
    if (OnWeston()) {
      for (const char* tool : {kWeston, kXwayland, testenv::kXvfb}) {
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is missing (Debian packages weston, xwayland, xvfb)";
      }
      weston_ = std::make_unique<WestonServer>(screen_, env_.root().string());
      if (weston_->display().empty()) GTEST_SKIP() << "weston cannot start here:\n" << weston_->log();
      display_ = std::make_unique<testenv::ScopedEnv>("DISPLAY", weston_->display());
      probe_ = std::make_unique<testenv::XProbe>(weston_->display());
      ASSERT_TRUE(WaitFor(ManagerAnnounced, 20000))
          << "Xwayland or Weston's window manager did not start:\n" << weston_->log();
      return;
    }
    if (access(testenv::kXvfb, X_OK) != 0) GTEST_SKIP() << testenv::kXvfb << " is missing (Debian package xvfb)";
    if (WithManager() && access(kOpenbox, X_OK) != 0) GTEST_SKIP() << "openbox is missing";
    server_ = std::make_unique<testenv::XvfbServer>(screen_);
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    display_ = std::make_unique<testenv::ScopedEnv>("DISPLAY", server_->display());
    probe_ = std::make_unique<testenv::XProbe>(server_->display());
    for (const std::string& monitor : monitors_) {
      if (access(kXrandr, X_OK) != 0) GTEST_SKIP() << kXrandr << " is missing (Debian package x11-xserver-utils)";
      std::vector<std::string> argv = {kXrandr, "--setmonitor"};
      for (const std::string& word : testenv::Split(monitor, ' ')) argv.push_back(word);
      OutputOf(argv);
    }
    if (!monitors_.empty()) {
      ASSERT_TRUE(WaitFor([&] {
        return OutputOf({kXrandr, "--listmonitors"}).find("Monitors: " + std::to_string(monitors_.size())) !=
               std::string::npos;
      })) << OutputOf({kXrandr, "--listmonitors"});
    }
    if (WithManager()) {
      manager_ = Start({kOpenbox, "--sm-disable"}, {});
      ASSERT_TRUE(WaitFor(ManagerAnnounced)) << "openbox did not start";
      // It names itself before it has taken the screen over.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  void TearDown() override {
    for (auto it = programs_.rbegin(); it != programs_.rend(); ++it) Stop(*it);
    if (manager_ > 0) Stop(manager_);
  }

  // Starts a program in the test's directory with the settings given
  // (NAME=VALUE) on top of the display's, its output streams in
  // program.log.
  pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& settings) {
    const pid_t pid = testenv::StartProgram(argv[0], argv, env_.Entries(settings), env_.root().string(),
                                            Path("program.log"));
    if (argv[0] != kOpenbox) programs_.push_back(pid);
    return pid;
  }

  // Waits at most 10 s for the program to end; its exit status, or -1.
  static int Wait(pid_t pid) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (Clock::now() < limit) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  static void Stop(pid_t pid) { testenv::StopProcess(pid); }

  template <typename Condition>
  static bool WaitFor(Condition done, int milliseconds = 10000) {
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < limit) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return done();
  }

  // The id of the window whose title is exactly title (0: none mapped).
  unsigned long WindowNamed(const std::string& title) {
    const std::vector<Window> found = probe_->WindowsNamed(title);
    return found.empty() ? 0 : Settled(found[0]);
  }

  // The window, once Weston's window manager is done with it: it places a
  // window and puts the pointer back where its seat's is a while after the
  // window shows, so there the window's place must hold for 300 ms first.
  Window Settled(Window window) {
    if (!OnWeston()) return window;
    testenv::XGeometry last = probe_->GeometryOf(window);
    int steady = 0;
    WaitFor([&] {
      const testenv::XGeometry now = probe_->GeometryOf(window);
      steady = now.x == last.x && now.y == last.y && now.width == last.width ? steady + 1 : 0;
      last = now;
      return steady >= 10;  // WaitFor looks every 30 ms
    }, 5000);
    return window;
  }

  // xwininfo's absolute place and size of a window.
  static Geometry GeometryOf(unsigned long window) {
    Geometry g;
    const std::string info = OutputOf({"/usr/bin/xwininfo", "-id", std::to_string(window)});
    auto number = [&](const char* label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(label));
    };
    g.x = number("Absolute upper-left X:");
    g.y = number("Absolute upper-left Y:");
    g.width = number("Width:");
    g.height = number("Height:");
    g.viewable = info.find("Map State: IsViewable") != std::string::npos;
    return g;
  }

  static std::string Property(unsigned long window, const std::string& name) {
    return OutputOf({"/usr/bin/xprop", "-id", std::to_string(window), name});
  }

  // Types keys into the window once it has the keyboard focus, as a user
  // would: keys sent while the focus is still on its way (a window just
  // mapped again) go where the focus was.
  void Keys(unsigned long window, const std::string& keys) {
    WaitFor([&] { return probe_->FocusedWindow() == window; }, 2000);
    Xdotool("key --window " + std::to_string(window) + " " + keys);
  }

  // The window manager's close (WM_DELETE_WINDOW), as its close button sends it.
  static void SendClose(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    testenv::SendCloseRequest(d, window);
    XCloseDisplay(d);
  }

  // The whole screen as the user sees it, in file, with import's options
  // before the file: the root, or under Weston (whose Xwayland keeps no
  // root of pixels) its output.
  void ScreenShot(const std::string& file, std::vector<std::string> options = {}) {
    if (OnWeston()) options.insert(options.begin(), {"-display", weston_->outputDisplay()});
    desktop::Import("root", file, options);
  }

  // Where the X pointer is.
  std::pair<int, int> PointerAt() { return probe_->PointerAt(); }

  // The tiler with its gallery frame at (100, 100), 848 x 412 (on Weston
  // wherever and at whatever size its manager gives a new window), and the
  // settings given; the shot is written when it ends. Its window, once
  // shown.
  unsigned long StartTiler(const std::vector<std::string>& settings = {}) {
    std::vector<std::string> all{"PM_SCREENSHOT=" + Path("shot.bmp")};
    all.insert(all.end(), settings.begin(), settings.end());
    Start({TESMAR_PATH, Path("save.bmp")}, all);
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<Window> found = probe_->WindowsOfClass("tesmar");
      if (found.empty()) return false;
      window = Settled(found[0]);
      const Geometry g = GeometryOf(window);
      return g.width == 848 || (OnWeston() && g.viewable);
    })) << "no tiler window";
    return window;
  }

  // Puts the pointer at (10, 10), then starts a program (start gives its
  // window): the window, which the start must leave the pointer as it was.
  // Under Weston the compositor's seat owns the pointer and puts Xwayland's
  // back where the seat's is when a window maps, so there the pointer is
  // taken where it is, not moved through XTEST.
  template <typename StartProgram>
  unsigned long StartUnderThePointer(StartProgram start) {
    if (!OnWeston()) {
      probe_->WarpTo(10, 10);
      EXPECT_EQ(PointerAt(), std::make_pair(10, 10));
    }
    const std::pair<int, int> before = PointerAt();
    const unsigned long window = start();
    EXPECT_EQ(PointerAt(), before);
    return window;
  }

  // Puts the pointer at (x, y) on the root and, once it has settled there,
  // clicks button 1 without moving.
  void ClickAt(int x, int y) {
    probe_->WarpTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    probe_->Click(1);
  }

  // Clicks button 1 at (dx, dy) of the window (as ClickAt) and gives the
  // click time to be taken: the pointer's place.
  std::pair<int, int> ClickInside(unsigned long window, int dx, int dy) {
    const Geometry g = GeometryOf(window);
    const std::pair<int, int> at{g.x + dx, g.y + dy};
    ClickAt(at.first, at.second);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return at;
  }

  std::string Path(const std::string& name) const { return env_.Path(name); }

  // A BMP file of 24 bits, one colour, made here.
  void WritePicture(const std::string& name, int width, int height, unsigned char r, unsigned char g,
                    unsigned char b) {
    WritePicture(name, width, height, [&](int, int, unsigned char* rgb) { rgb[0] = r, rgb[1] = g, rgb[2] = b; });
  }

  // A BMP file of 24 bits (the core form) made here, each pel's red, green
  // and blue from colour(x, y, rgb), rows from the bottom.
  template <typename Colour>
  void WritePicture(const std::string& name, int width, int height, Colour colour) {
    const testenv::TruePicture picture = testenv::MakeTruePicture(width, height, [&](int x, int y) {
      unsigned char rgb[3];
      colour(x, height - 1 - y, rgb);
      return testenv::Rgb{rgb[0], rgb[1], rgb[2]};
    });
    testenv::WriteFile(Path(name), testenv::Bmp24(picture, BmpCoreHeaderBytes));
  }

  std::string screen_ = "1280x1024x24";
  // Monitors made of the screen before anything starts (xrandr --setmonitor's
  // words).
  std::vector<std::string> monitors_;
  // The test's folder is the programs' home, working directory and
  // configuration folder, as a desktop starts them; the drives are the
  // defaults.
  testenv::IsolatedEnvironment env_;
  std::unique_ptr<testenv::XvfbServer> server_;
  std::unique_ptr<WestonServer> weston_;
  std::unique_ptr<testenv::ScopedEnv> display_;
  pid_t manager_ = -1;
  std::vector<pid_t> programs_;
  // The test's own connection, for finding windows and driving them; last,
  // so that it closes before the display goes.
  std::unique_ptr<testenv::XProbe> probe_;
};

}  // namespace desktop
