// A frame's present on the X server next to one memory copy of its pixels:
//   desk_present_bench RUNS WIDTH HEIGHT [systemv]
// Opens $DISPLAY, maps a top-level window of WIDTH x HEIGHT and gives it the
// X11 display's own frame image (shared memory where the server offers it).
// Each run times the put of the whole image (the present) until the server
// has taken it (XSync), the layer's screen turned into the image and put
// likewise (the frame's whole present from the 8-bit screen), and one copy
// of the image's pixels into another buffer. Then, as a program's first
// present does, each run makes a new frame image and times the screen
// turned into its fresh memory, and the first put of it until the server
// has it; and the two at once, as the program's first present is (which
// may put parts while it makes others). The shared memory is of the kind
// the server offers, or with systemv a System V segment (as every MIT-SHM
// server takes). Prints one line of key=value pairs with the medians in
// milliseconds.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "drivers/x11/frame_image.h"
#include "drivers/x11/shared_segment.h"
#include "drivers/x11/x_errors.h"
#include "graphics/screen.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;

// Maps the window and waits until the server shows it.
void MapAndWait(Display* display, Window window) {
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != Expose);
}

// Prints the medians of the runs; the frame image is gone before the display.
void Measure(Display* display, Visual* visual, int depth, const drv::PixelFormat& format, drv::SegmentKind shared,
             Window window,
             GC gc, int runs, int width, int height) {
  drv::FrameImage image(display, visual, depth, &format, shared);
  const RECTL whole{0, 0, width, height};
  image.Show(whole, 1);
  std::vector<uint32_t> copy(static_cast<size_t>(width) * height, 1);
  std::vector<double> puts, takes, copies;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    image.Put(window, gc, 0, 0, width, height);
    XSync(display, False);
    image.Settled();
    puts.push_back(Milliseconds(start));

    start = Clock::now();
    image.Take(window, gc, whole);
    XSync(display, False);
    image.Settled();
    takes.push_back(Milliseconds(start));

    start = Clock::now();
    std::memcpy(copy.data(), image.Pixels(), copy.size() * sizeof(uint32_t));
    copies.push_back(Milliseconds(start));
  }
  // Each new image is gone, on the server too, before the next is made.
  std::vector<double> freshTakes, freshPuts, freshPresents;
  for (int run = 0; run < runs; ++run) {
    {
      drv::FrameImage fresh(display, visual, depth, &format, shared);
      fresh.Show(whole, 1);
      Clock::time_point start = Clock::now();
      fresh.Take(0, gc, whole);
      freshTakes.push_back(Milliseconds(start));

      start = Clock::now();
      fresh.Put(window, gc, 0, 0, width, height);
      XSync(display, False);
      fresh.Settled();
      freshPuts.push_back(Milliseconds(start));
    }
    XSync(display, False);
  }
  for (int run = 0; run < runs; ++run) {
    {
      drv::FrameImage first(display, visual, depth, &format, shared);
      first.Show(whole, 1);
      const Clock::time_point start = Clock::now();
      first.Take(window, gc, whole);
      XSync(display, False);
      first.Settled();
      freshPresents.push_back(Milliseconds(start));
    }
    XSync(display, False);
  }
  const char* kinds[] = {"plain", "systemv", "file"};
  std::printf("present_ms=%.3f take_present_ms=%.3f copy_ms=%.3f fresh_take_ms=%.3f fresh_put_ms=%.3f "
              "fresh_take_present_ms=%.3f shared=%s\n",
              Median(puts), Median(takes), Median(copies), Median(freshTakes), Median(freshPuts),
              Median(freshPresents), kinds[static_cast<int>(image.Segment())]);
  const volatile uint32_t used = copy[copy.size() / 2];  // the copies are kept
  (void)used;
}

}  // namespace

int main(int argc, char** argv) {
  const bool systemV = argc == 5 && std::strcmp(argv[4], "systemv") == 0;
  if (argc != 4 && !systemV) {
    std::fprintf(stderr, "usage: desk_present_bench RUNS WIDTH HEIGHT [systemv]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || width < 1 || height < 1 || !gfx::InitScreen(width, height)) {
    std::fprintf(stderr, "desk_present_bench: no display or no screen of %d x %d\n", width, height);
    return 1;
  }
  drv::InstallXErrorHandlers();  // a refused shared segment falls back to the plain put
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  drv::PixelFormat format;
  std::string error;
  if (!format.Set(display, visual, depth, &error)) {
    std::fprintf(stderr, "desk_present_bench: %s\n", error.c_str());
    return 1;
  }
  drv::SegmentKind shared = drv::OfferedSegments(display);
  if (systemV && shared != drv::SegmentKind::Plain) shared = drv::SegmentKind::SystemV;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  MapAndWait(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  Measure(display, visual, depth, format, shared, window, gc, runs, width, height);
  XFreeGC(display, gc);
  XCloseDisplay(display);
  return 0;
}
