// A program a test starts in the background and talks to through its
// standard output: owners and managers that say when they are ready.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "program_runner.h"

namespace testenv {

// A program running in the background, named by argv[0], whose standard
// output this process reads line by line; its standard error is this
// process's. Ended (SIGTERM) and waited for when the object goes, unless
// it was waited for.
class ProgramWithOutput {
 public:
  explicit ProgramWithOutput(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {}) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    pid_ = LaunchProgram(argv[0], argv, ProgramSetup{extra}, ends[1], 2);
    close(ends[1]);
    read_ = ends[0];
  }
  ~ProgramWithOutput() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait();
    }
    if (read_ >= 0) close(read_);
  }
  ProgramWithOutput(const ProgramWithOutput&) = delete;
  ProgramWithOutput& operator=(const ProgramWithOutput&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The next line it writes, with its '\n'; what there was of it when the
  // program ended or the time ran out.
  std::string ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pending_.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{read_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = read(read_, buffer, sizeof buffer);
      if (n <= 0) break;
      pending_.append(buffer, static_cast<size_t>(n));
    }
    const size_t at = pending_.find('\n');
    const std::string line = pending_.substr(0, at == std::string::npos ? at : at + 1);
    pending_.erase(0, line.size());
    return line;
  }

  // Waits for it to end; its exit status, or -1.
  int Wait() {
    int status = 0;
    const bool ended = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int read_ = -1;
  std::string pending_;
};

}  // namespace testenv
