// Times programs on the X server by polling small patches of the root
// window's pixels, so that it needs nothing of a program but what it shows:
//   desk_screen_poll reference PATCHES -- COMMAND ARGS...
//     starts COMMAND, waits until the screen has settled, ends it, and
//     writes to PATCHES the places and pixels of nine busy patches of the
//     settled screen (parts of a photograph, never flat decoration);
//   desk_screen_poll start PATCHES -- COMMAND ARGS...
//     waits until no patch shows its pixels, starts COMMAND, polls the
//     patches until every one holds them, prints the milliseconds and ends
//     COMMAND;
//   desk_screen_poll repaint PATCHES RUNS -- COMMAND ARGS...
//     starts COMMAND and waits for its picture; then RUNS times covers the
//     whole screen with a window of its own, uncovers it and polls until the
//     program has put its pixels back (its exposures redrawn from its own
//     copy), next to one memory copy of the pixels of its largest top-level
//     window; prints the medians, ends COMMAND;
//   desk_screen_poll spawned -- COMMAND ARGS...
//     starts COMMAND as start does, with the moment of its start in its
//     environment (bench_timing.h), so that a program that shows nothing
//     (the null display's benchmark) times itself from the same moment, and
//     waits for it to end; its output is its own.
// The display is $DISPLAY (spawned needs none).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Milliseconds;

constexpr int kPatch = 32;        // a patch's side in pixels
constexpr int kPatches = 9;       // patches compared
// A busy patch, a piece of a photograph even after dithering to 256
// colours: this many distinct pixels, none covering more than half of it
// (title bars, buttons and their text hold fewer, one of them dominating).
constexpr int kBusyColours = 8;

struct Patch {
  int x = 0, y = 0;
  std::vector<uint32_t> pixels;  // kPatch x kPatch, rows top-down
};

// The pixels of a rectangle of the root, rows top-down, 24 colour bits each.
std::vector<uint32_t> Grab(Display* display, int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.resize(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      pixels[static_cast<size_t>(row) * width + col] = static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xffffff;
  XDestroyImage(image);
  return pixels;
}

bool Shows(Display* display, const Patch& patch) { return Grab(display, patch.x, patch.y, kPatch, kPatch) == patch.pixels; }

pid_t Start(char** command, char** environment = environ) {
  pid_t pid = 0;
  if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environment) != 0) return -1;
  return pid;
}

// Ends the program; true when it was still running (it did not fail early).
bool End(pid_t pid) {
  int status = 0;
  const bool running = waitpid(pid, &status, WNOHANG) == 0;
  if (running) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  return running;
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

bool Busy(std::vector<uint32_t> cell) {
  std::sort(cell.begin(), cell.end());
  int distinct = 0;
  size_t largest = 0;
  for (size_t i = 0, j = 0; i < cell.size(); i = j) {
    while (j < cell.size() && cell[j] == cell[i]) ++j;
    ++distinct;
    largest = std::max(largest, j - i);
  }
  return distinct >= kBusyColours && largest <= cell.size() / 2;
}

// Nine busy patches of the screen, spread over all that are busy.
std::vector<Patch> BusyPatches(const std::vector<uint32_t>& screen, int width, int height) {
  std::vector<Patch> busy;
  std::vector<uint32_t> cell(kPatch * kPatch);
  for (int y = 0; y + kPatch <= height; y += kPatch) {
    for (int x = 0; x + kPatch <= width; x += kPatch) {
      for (int row = 0; row < kPatch; ++row)
        std::copy_n(screen.data() + static_cast<size_t>(y + row) * width + x, kPatch, cell.data() + row * kPatch);
      Patch patch{x, y, cell};
      if (Busy(cell)) busy.push_back(std::move(patch));
    }
  }
  if (busy.size() < kPatches) return {};
  std::vector<Patch> chosen;
  for (size_t i = 0; i < kPatches; ++i) chosen.push_back(busy[i * (busy.size() - 1) / (kPatches - 1)]);
  return chosen;
}

int MakeReference(Display* display, const char* file, char** command) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  const uint64_t empty = Hash(Grab(display, 0, 0, width, height));
  const pid_t pid = Start(command);
  if (pid < 0) {
    std::fprintf(stderr, "desk_screen_poll: cannot start %s\n", command[0]);
    return 1;
  }
  // Settled: changed from the empty screen, then the same for a second.
  std::vector<uint32_t> screen;
  uint64_t last = empty;
  int same = 0;
  const Clock::time_point start = Clock::now();
  while (same < 4 && Milliseconds(start) < 60000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    screen = Grab(display, 0, 0, width, height);
    const uint64_t h = Hash(screen);
    same = h == last && h != empty ? same + 1 : 0;
    last = h;
  }
  const bool ran = End(pid);
  const std::vector<Patch> patches = same >= 4 && ran ? BusyPatches(screen, width, height) : std::vector<Patch>{};
  if (patches.empty()) {
    std::fprintf(stderr, "desk_screen_poll: %s showed no settled picture\n", command[0]);
    return 1;
  }
  FILE* out = std::fopen(file, "wb");
  if (out == nullptr) return 1;
  for (const Patch& p : patches) {
    std::fwrite(&p.x, sizeof p.x, 1, out);
    std::fwrite(&p.y, sizeof p.y, 1, out);
    std::fwrite(p.pixels.data(), sizeof(uint32_t), p.pixels.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

std::vector<Patch> ReadPatches(const char* file) {
  std::vector<Patch> patches;
  FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return patches;
  for (int i = 0; i < kPatches; ++i) {
    Patch p;
    p.pixels.resize(kPatch * kPatch);
    if (std::fread(&p.x, sizeof p.x, 1, in) != 1 || std::fread(&p.y, sizeof p.y, 1, in) != 1 ||
        std::fread(p.pixels.data(), sizeof(uint32_t), p.pixels.size(), in) != p.pixels.size())
      break;
    patches.push_back(std::move(p));
  }
  std::fclose(in);
  return patches.size() == kPatches ? patches : std::vector<Patch>{};
}

bool ShowsAny(Display* display, const std::vector<Patch>& patches) {
  return std::any_of(patches.begin(), patches.end(), [&](const Patch& p) { return Shows(display, p); });
}

bool ShowsAll(Display* display, const std::vector<Patch>& patches) {
  return std::all_of(patches.begin(), patches.end(), [&](const Patch& p) { return Shows(display, p); });
}

// Waits until no patch shows its pixels; false after ten seconds.
bool Cleared(Display* display, const std::vector<Patch>& patches) {
  const Clock::time_point start = Clock::now();
  while (ShowsAny(display, patches)) {
    if (Milliseconds(start) > 10000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Milliseconds from start until every patch shows its pixels, polling
// every half millisecond; -1 when the program ends first or after a minute.
double UntilShown(Display* display, const std::vector<Patch>& patches, pid_t pid, Clock::time_point start) {
  while (Milliseconds(start) < 60000) {
    if (ShowsAll(display, patches)) return Milliseconds(start);
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return -1;
}

int TimeToPicture(Display* display, const char* file, char** command) {
  const std::vector<Patch> patches = ReadPatches(file);
  if (patches.empty()) {
    std::fprintf(stderr, "desk_screen_poll: %s holds no patches\n", file);
    return 1;
  }
  if (!Cleared(display, patches)) {
    std::fprintf(stderr, "desk_screen_poll: the screen still shows the picture\n");
    return 1;
  }
  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(command);
  if (pid < 0) {
    std::fprintf(stderr, "desk_screen_poll: cannot start %s\n", command[0]);
    return 1;
  }
  const double elapsed = UntilShown(display, patches, pid, start);
  const bool ran = End(pid);
  if (elapsed < 0 || !ran) {
    std::fprintf(stderr, "desk_screen_poll: %s did not show its picture\n", command[0]);
    return 1;
  }
  std::printf("%.1f\n", elapsed);
  return 0;
}

// The width and height of the largest viewable top-level window but skip.
void LargestWindow(Display* display, Window skip, int* width, int* height) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  *width = *height = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (children[i] == skip || !XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    if (static_cast<long>(a.width) * a.height > static_cast<long>(*width) * *height) {
      *width = a.width;
      *height = a.height;
    }
  }
  if (children != nullptr) XFree(children);
}

// Milliseconds of one copy of the pixels of a width x height window, 32 bits
// each, between two buffers already in memory.
double CopyOnce(std::vector<uint32_t>& from, std::vector<uint32_t>& to) {
  const Clock::time_point start = Clock::now();
  std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
  const double elapsed = Milliseconds(start);
  from[to[from.size() / 2] % from.size()] += 1;  // the copy is used
  return elapsed;
}

int TimeRepaint(Display* display, const char* file, int runs, char** command) {
  const std::vector<Patch> patches = ReadPatches(file);
  if (patches.empty() || !Cleared(display, patches)) {
    std::fprintf(stderr, "desk_screen_poll: %s holds no patches or the screen shows them\n", file);
    return 1;
  }
  const pid_t pid = Start(command);
  if (pid < 0 || UntilShown(display, patches, pid, Clock::now()) < 0) {
    if (pid >= 0) End(pid);
    std::fprintf(stderr, "desk_screen_poll: %s did not show its picture\n", command[0]);
    return 1;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff00ff;
  const Window cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0,
                                     static_cast<unsigned>(DisplayWidth(display, screen)),
                                     static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  int width = 0, height = 0;
  LargestWindow(display, cover, &width, &height);
  std::vector<uint32_t> from(static_cast<size_t>(width) * height, 1), to(from.size(), 2);
  std::vector<double> repaints, copies;
  for (int run = 0; run < runs; ++run) {
    XMapRaised(display, cover);
    XSync(display, False);
    if (!Cleared(display, patches)) break;
    const Clock::time_point start = Clock::now();
    XUnmapWindow(display, cover);
    XFlush(display);
    // Busy polling: the repaint takes milliseconds.
    while (!ShowsAll(display, patches) && Milliseconds(start) < 10000) {
    }
    repaints.push_back(Milliseconds(start));
    copies.push_back(CopyOnce(from, to));
  }
  XDestroyWindow(display, cover);
  const bool ran = End(pid);
  if (!ran || static_cast<int>(repaints.size()) != runs || repaints.back() >= 10000 || width == 0) {
    std::fprintf(stderr, "desk_screen_poll: %s did not repaint its picture\n", command[0]);
    return 1;
  }
  std::printf("repaint_ms=%.3f copy_ms=%.3f width=%d height=%d\n", bench::Median(repaints), bench::Median(copies),
              width, height);
  return 0;
}

// The exit status of COMMAND, started with the moment of its start in its
// environment; 1 when it cannot start or ends by a signal.
int RunSpawned(char** command) {
  std::vector<char*> environment;
  for (char** setting = environ; *setting != nullptr; ++setting) {
    if (std::strncmp(*setting, bench::kSpawnedAt, std::strlen(bench::kSpawnedAt)) != 0)
      environment.push_back(*setting);
  }
  environment.push_back(nullptr);  // the moment's place
  environment.push_back(nullptr);
  std::string moment = bench::SpawnedNowSetting();
  environment[environment.size() - 2] = moment.data();
  const pid_t pid = Start(command, environment.data());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    std::fprintf(stderr, "desk_screen_poll: cannot start %s\n", command[0]);
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "spawned") == 0 && std::strcmp(argv[2], "--") == 0)
    return RunSpawned(argv + 3);
  const bool repaint = argc >= 6 && std::strcmp(argv[1], "repaint") == 0 && std::strcmp(argv[4], "--") == 0;
  if (!repaint && (argc < 5 || std::strcmp(argv[3], "--") != 0 ||
                   (std::strcmp(argv[1], "reference") != 0 && std::strcmp(argv[1], "start") != 0))) {
    std::fprintf(stderr,
                 "usage: desk_screen_poll reference|start PATCHES -- COMMAND ARGS...\n"
                 "       desk_screen_poll repaint PATCHES RUNS -- COMMAND ARGS...\n"
                 "       desk_screen_poll spawned -- COMMAND ARGS...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "desk_screen_poll: cannot open the display\n");
    return 1;
  }
  const int result = repaint ? TimeRepaint(display, argv[2], std::max(1, std::atoi(argv[3])), argv + 5)
                     : std::strcmp(argv[1], "reference") == 0 ? MakeReference(display, argv[2], argv + 4)
                                                              : TimeToPicture(display, argv[2], argv + 4);
  XCloseDisplay(display);
  return result;
}
