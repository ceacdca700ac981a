// An Xvfb server of the test's own on a display number it picks itself
// (-displayfd), stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "program_runner.h"

namespace testenv {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Ends a child process of the test's, if it still runs, and reaps it.
inline void StopProcess(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

class XvfbServer {
 public:
  // Empty display() when the server could not start.
  explicit XvfbServer(const std::string& screen) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    // The server inherits the pipe's write end and says its display there.
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    pid_ = StartProgram(kXvfb, {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset"});
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  ~XvfbServer() { StopProcess(pid_); }

  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testenv
