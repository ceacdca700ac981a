// Measurements for the load benchmark (run.py drives them):
//   load_bench load RUNS FILE         loads FILE through LoadPictureBitmap RUNS
//                                     times: median ms, peak RSS, picture size
//   load_bench read RUNS PASSES FILE  reads FILE PASSES times through one
//                                     reused 64 KB buffer: median ms
//   load_bench spawn RUNS PROGRAM ARG...
//                                     runs the program RUNS times: median ms
//                                     and its largest peak RSS
// Each prints one line of key=value pairs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "display/memory_ps.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/reader.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Load(int runs, const char* name) {
  const HAB anchorBlock = WinInitialize(0);
  std::vector<double> times;
  BITMAPINFOHEADER format{};
  format.cbFix = sizeof format;
  for (int run = 0; run < runs; ++run) {
    SetPictureKind(ChoosePictureKind(name));
    const Clock::time_point start = Clock::now();
    const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, name);
    times.push_back(Milliseconds(start));
    if (bitmap == 0) {
      std::fprintf(stderr, "load_bench: %s did not load\n", name);
      return 1;
    }
    GpiQueryBitmapParameters(bitmap, &format);
    ReleaseBitmap(bitmap);
  }
  std::printf("ms=%.3f rss_kb=%ld width=%u height=%u\n", Median(times), PeakKilobytes(),
              format.cx, format.cy);
  return 0;
}

int Read(int runs, int passes, const char* name) {
  std::vector<char> buffer(65536);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    for (int pass = 0; pass < passes; ++pass) {
      const int file = open(name, O_RDONLY);
      if (file < 0) {
        std::perror(name);
        return 1;
      }
      while (read(file, buffer.data(), buffer.size()) > 0) {
      }
      close(file);
    }
    times.push_back(Milliseconds(start));
  }
  std::printf("ms=%.3f\n", Median(times));
  return 0;
}

int Spawn(int runs, char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<double> times;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ) != 0) {
      std::perror(argv[0]);
      return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    times.push_back(Milliseconds(start));
    peak = std::max(peak, usage.ru_maxrss);
    // djpeg ends with 2 after warnings; anything else is a failed run.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) {
      std::fprintf(stderr, "load_bench: %s failed\n", argv[0]);
      return 1;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::printf("ms=%.3f rss_kb=%ld\n", Median(times), peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 2 ? argv[1] : "";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode == "load" && argc == 4 && runs > 0) return Load(runs, argv[3]);
  if (mode == "read" && argc == 5 && runs > 0) return Read(runs, std::atoi(argv[3]), argv[4]);
  if (mode == "spawn" && argc >= 4 && runs > 0) return Spawn(runs, argv + 3);
  std::fprintf(stderr,
               "usage: load_bench load RUNS FILE | read RUNS PASSES FILE | "
               "spawn RUNS PROGRAM ARG...\n");
  return 2;
}
