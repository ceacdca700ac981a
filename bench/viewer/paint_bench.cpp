// From the start of the viewer to its first finished paint, next to the
// load alone on the same file:
//   viewer_paint_bench RUNS FILE
// Each run starts the viewer in this process on the null display with FILE
// as its picture, dispatches messages until the first WM_PAINT has been
// handled (the load, the fitting, the margins and the drawing onto the 8-bit
// screen), and tears it down; then loads FILE once through
// LoadPictureBitmap alone. Prints one line of key=value pairs with the
// median milliseconds of both and their ratio; started by a spawner that
// gives it the moment of its spawn (desk_screen_poll spawned), also the
// milliseconds from that moment to the end of the first run's first paint
// (spawned_ms), which take in the process's start as a program timed from
// outside has it: the exec, the dynamic linking, the run-time's start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "command_line.h"
#include "display/memory_ps.h"
#include "readers/reader.h"
#include "start_up.h"
#include "viewer_state.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;

// Milliseconds from start-up to the end of the first paint, or -1; the
// paint's end in *end.
double ViewerToFirstPaint(const char* file, Clock::time_point* end) {
  std::string program = "quilvo", picture = file;
  CHAR* words[] = {program.data(), picture.data()};
  const Clock::time_point start = Clock::now();
  ResetViewerState();
  if (!ReadCommandLine(2, words) || !OpenViewerWindow()) return -1;
  double elapsed = -1;
  while (WinGetMsg(ViewerState.anchorBlock, &ViewerState.message, 0, 0, 0)) {
    const QMSG message = ViewerState.message;
    WinDispatchMsg(ViewerState.anchorBlock, &ViewerState.message);
    if (message.msg == WM_PAINT && message.hwnd == ViewerState.client) {
      *end = Clock::now();
      elapsed = ViewerState.picture != 0 ? Milliseconds(start) : -1;
      break;
    }
  }
  if (ViewerState.picture != 0) ReleaseBitmap(ViewerState.picture);
  CloseViewerWindow();
  return elapsed;
}

double LoadAlone(const char* file) {
  const HAB anchorBlock = WinInitialize(0);
  const Clock::time_point start = Clock::now();
  SetPictureKind(ChoosePictureKind(file));
  const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, file);
  const double elapsed = bitmap != 0 ? Milliseconds(start) : -1;
  ReleaseBitmap(bitmap);
  WinTerminate(anchorBlock);
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: viewer_paint_bench RUNS FILE\n");
    return 2;
  }
  setenv("PM_DISPLAY", "null", 1);
  unsetenv("PM_INPUT");
  unsetenv("PM_SCREENSHOT");
  const int runs = std::max(1, std::atoi(argv[1]));
  const char* file = argv[2];
  Clock::time_point spawnedAt;
  const bool spawned = bench::SpawnedAt(&spawnedAt);
  Clock::time_point firstPaintEnd;
  std::vector<double> viewer, load;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point end;
    const double v = ViewerToFirstPaint(file, &end);
    if (run == 0) firstPaintEnd = end;
    const double l = LoadAlone(file);
    if (v < 0 || l < 0) {
      std::fprintf(stderr, "viewer_paint_bench: %s does not load\n", file);
      return 1;
    }
    viewer.push_back(v);
    load.push_back(l);
  }
  const double v = Median(viewer), l = Median(load);
  std::printf("viewer_ms=%.1f load_ms=%.1f ratio=%.3f", v, l, v / l);
  if (spawned) std::printf(" spawned_ms=%.1f", std::chrono::duration<double, std::milli>(firstPaintEnd - spawnedAt).count());
  std::printf("\n");
  return 0;
}
