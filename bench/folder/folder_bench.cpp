// The viewer's picture list of a big folder next to `ls -f` of it:
//   folder_bench [RUNS]
// Makes two folders of 32767 empty picture files each in a temporary
// directory, one of 8.3 names (P0000001.JPG ...) and one of long names
// (IMG_20250801_123456 Strand 00001.jpg ...: every one behind an alias),
// with the extensions of the picture list in turn. For each, the median of
// RUNS builds of the picture list as the viewer's buttons build it, in this
// process on the null display, and of RUNS runs of `ls -f` of the folder
// (its output to /dev/null), measured in the same run; and the growth of the
// process's peak memory over the first build. Prints the ratios next to the
// goal of at most 10.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "bench_timing.h"
#include "browsing.h"
#include "display/entries.h"
#include "viewer_state.h"

extern char** environ;

namespace {

using Clock = bench::Clock;

constexpr int FileCount = 32767;
constexpr double Goal = 10;

const char* const Extensions[] = {"jpg", "png", "bmp", "jpeg", "tif", "gif", "webp", "tiff"};

// An empty file of each name the pattern gives for 1 ... FileCount.
bool MakeFolder(const std::string& dir, const char* pattern, bool upper) {
  std::filesystem::create_directories(dir);
  char name[128];
  for (int i = 1; i <= FileCount; ++i) {
    std::string ext = Extensions[i % 8];
    if (upper) std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c - 'a' + 'A'; });
    std::snprintf(name, sizeof name, pattern, i, ext.c_str());
    const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  return true;
}

// Milliseconds of one `ls -f dir` with its output to /dev/null.
double TimedListing(const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = "ls", flag = "-f", path = dir;
  char* argv[] = {program.data(), flag.data(), path.data(), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
  const double elapsed = bench::Milliseconds(start);
  posix_spawn_file_actions_destroy(&actions);
  return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

// The process's peak resident memory in kilobytes (VmHWM).
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Builds the picture list in the drive directory name RUNS times; false when
// a build did not list every file.
bool Measure(const char* what, const std::string& host, const char* drivePath, int runs, bool* met) {
  ChangeDirectory(const_cast<PSZ>(drivePath));
  std::vector<double> list, ls;
  long grown = 0;
  for (int run = 0; run < runs; ++run) {
    const long before = PeakKilobytes();
    const Clock::time_point start = Clock::now();
    ListPictureFiles();
    list.push_back(bench::Milliseconds(start));
    if (run == 0) grown = PeakKilobytes() - before;
    if (ViewerState.pictureCount != FileCount) {
      std::fprintf(stderr, "folder_bench: %s: listed %d of %d files\n", what, ViewerState.pictureCount, FileCount);
      return false;
    }
    ls.push_back(TimedListing(host));
  }
  const double l = bench::Median(list), f = bench::Median(ls);
  std::printf("%s: picture list %.1f ms, ls -f %.1f ms, ratio %.1f (goal %.0f); peak memory +%ld KB\n", what, l, f,
              l / f, Goal, grown);
  *met = *met && l / f <= Goal;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::RunCount(argc, argv, 9);
  const std::string root = bench::MakeScratchFolder("folder-bench");
  if (root.empty()) return 1;
  const bool made = MakeFolder(root + "/short", "P%07d.%s", true) &&
                    MakeFolder(root + "/long", "IMG_20250801_123456 Strand %05d.%s", false);
  setenv("PM_DISPLAY", "null", 1);
  setenv("PM_DRIVES", ("C=" + root).c_str(), 1);
  if (chdir(root.c_str()) != 0 || !made) return 1;
  ResetViewerState();
  bool met = true;
  const bool measured = Measure("32767 files, 8.3 names", root + "/short", "C:\\short", runs, &met) &&
                        Measure("32767 files, long names", root + "/long", "C:\\long", runs, &met);
  std::filesystem::remove_all(root);
  return !measured ? 1 : met ? 0 : 3;
}
