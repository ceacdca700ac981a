// Weston with Xwayland, as a GNOME or KDE Wayland session offers X programs:
// the compositor's own window manager, no _NET_WORKAREA, and a panel that
// is no X window. Weston shows its output in a window of an Xvfb of its own
// (its X11 back end), which gives it a seat with a pointer and a keyboard as
// a real session has: on the headless back end there is no seat, and Weston
// 10 crashes as soon as an X program takes the clipboard
// (weston_seat_set_selection) while Xwayland aborts at any pointer motion.
// The X display is the one Weston's log names once it listens ("xserver
// listening on display :N"); Xwayland starts at the first connection.
// Stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "program_runner.h"
#include "test_env.h"
#include "xvfb_server.h"

namespace desktop {

constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kXwayland = "/usr/bin/Xwayland";

class WestonServer {
 public:
  // screen is WIDTHxHEIGHTxDEPTH; runtimeDir a private (0700) folder for
  // Weston's socket and log. Empty display() when Weston did not start: the
  // reason is in log().
  WestonServer(const std::string& screen, const std::string& runtimeDir)
      : host_(screen), logPath_(runtimeDir + "/weston.log") {
    if (host_.display().empty()) return;
    const size_t x = screen.find('x');
    const std::string width = screen.substr(0, x);
    const std::string height = screen.substr(x + 1, screen.find('x', x + 1) - x - 1);
    pid_ = testenv::StartProgram(kWeston,
                                 {"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                                  "--socket=pm-weston", "--width=" + width, "--height=" + height, "--idle-time=0",
                                  "--log=" + logPath_},
                                 {"XDG_RUNTIME_DIR=" + runtimeDir, "DISPLAY=" + host_.display(), "WAYLAND_DISPLAY"});
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string said = "xserver listening on display ";
    while (std::chrono::steady_clock::now() < limit) {
      const std::string text = log();
      if (const size_t at = text.find(said); at != std::string::npos) {
        display_ = text.substr(at + said.size(), text.find('\n', at) - at - said.size());
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  ~WestonServer() { testenv::StopProcess(pid_); }

  WestonServer(const WestonServer&) = delete;
  WestonServer& operator=(const WestonServer&) = delete;

  const std::string& display() const { return display_; }
  // The Xvfb whose root shows Weston's output: the screen as its user sees
  // it, panel and all.
  const std::string& outputDisplay() const { return host_.display(); }

  std::string log() const { return testenv::ReadText(logPath_); }

 private:
  testenv::XvfbServer host_;
  std::string logPath_;
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace desktop
