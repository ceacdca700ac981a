/*
 * Gives selection work its own X connection, with one window, its atoms and a wait loop. Open must
 * succeed before the calls that talk to the server. WaitFor hands queued events to a callback and
 * sleeps between them; ServerTime is built on it. Xlib has a single error handler per process, so
 * the links share a locked list of the displays whose errors are dropped.
 */
#include "drivers/x11/selection/selection_link.h"
#include "platform/settings.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>


namespace xsel {
namespace {

constexpr size_t kChunkCeiling = size_t{1} << 20;

// Links are opened on the program's thread and on the import's (each with
// a connection of its own): the route is shared.
struct ErrorRoute {
  std::mutex lock;
  std::vector<Display*> ignored;
  XErrorHandler previous = nullptr;
  bool installed = false;
};
ErrorRoute errors;

int RouteError(Display* display, XErrorEvent* event) {
  // Copied out so that the lock is free during the call: an earlier handler that reached this list
  // again would otherwise deadlock.
  XErrorHandler previous = nullptr;
  {
    const std::lock_guard<std::mutex> held(errors.lock);
    if (std::find(errors.ignored.begin(), errors.ignored.end(), display) != errors.ignored.end()) return 0;
    previous = errors.previous;
  }
  return previous ? previous(display, event) : 0;
}

void StopIgnoring(Display* display) {
  const std::lock_guard<std::mutex> held(errors.lock);
  // A later connection may get the same address, and its errors would be swallowed if the entry
  // stayed.
  std::erase(errors.ignored, display);
}

}  // namespace

void IgnoreErrorsOn(Display* display) {
  const std::lock_guard<std::mutex> held(errors.lock);
  // Installed once: a second call would return RouteError itself as the previous handler, which
  // would then call itself without end.
  if (!errors.installed) {
    errors.previous = XSetErrorHandler(RouteError);
    errors.installed = true;
  }
  errors.ignored.push_back(display);
}

Link::~Link() {
  if (!display_) return;
  StopIgnoring(display_);
  XCloseDisplay(display_);
}

void Link::Abandon() {
  StopIgnoring(display_);
  display_ = nullptr;  // the process ends without closing it
}

bool Link::Open() {
  if (display_) return true;
  const std::string name = Setting("DISPLAY");
  if (name.empty()) return false;
  display_ = XOpenDisplay(name.c_str());
  if (!display_) return false;
  IgnoreErrorsOn(display_);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, CWEventMask, &attributes);
  // In the order of the fields of SelectionAtoms, which is filled as a plain array; the assertion
  // below checks the count, not the order.
  const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "ATOM", "INTEGER",
                         "CLIPBOARD_MANAGER", "SAVE_TARGETS", "PM_SELECTION_VALUE"};
  constexpr int kNamed = sizeof names / sizeof names[0];
  static_assert(kNamed + kSelectionTargetCount == sizeof(SelectionAtoms) / sizeof(Atom));
  const char* all[kNamed + kSelectionTargetCount];
  std::copy(std::begin(names), std::end(names), all);
  for (int i = 0; i < kSelectionTargetCount; ++i) all[kNamed + i] = kSelectionTargets[i].atomName;
  XInternAtoms(display_, const_cast<char**>(all), kNamed + kSelectionTargetCount, False,
               reinterpret_cast<Atom*>(&atoms_));
  long words = XExtendedMaxRequestSize(display_);
  if (words == 0) words = XMaxRequestSize(display_);
  // Request sizes count four-byte units: 65535 gives 262140 - 1024 = 261116 bytes.
  largestChunk_ = std::min(kChunkCeiling, static_cast<size_t>(words) * 4 - 1024);
  return true;
}

Time Link::ServerTime() {
  unsigned char nothing = 0;
  // Appending no bytes leaves the property's value alone but still raises a PropertyNotify that
  // carries the server's time.
  XChangeProperty(display_, window_, atoms_.timestamp, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  Time time = CurrentTime;
  WaitFor(
      [&](XEvent& e) {
        if (e.type != PropertyNotify || e.xproperty.window != window_ || e.xproperty.atom != atoms_.timestamp)
          return false;
        time = e.xproperty.time;
        return true;
      },
      Clock::now() + std::chrono::seconds(1));
  // Still CurrentTime when no event came within the second; RunHolder takes that as failure.
  return time;
}

bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return fd >= 0 && poll(&ready, 1, 0) == 1;
}

bool Link::Stopped() const { return Readable(stopFd_); }

bool Link::WaitFor(const std::function<bool(XEvent&)>& handle, Clock::time_point deadline) {
  XFlush(display_);
  for (;;) {
    // Xlib may already hold events in memory, which poll cannot see, so the queue is emptied
    // before sleeping.
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (handle(e)) return true;
    }
    // Rounded up: 0.3 ms left waits 1 ms instead of ending early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // A broken connection reads as the end of the stream: Xlib's handler
    // for it then ends the process.
    pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    poll(ready, stopFd_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (ready[1].revents & POLLIN) return false;
  }
}

}  // namespace xsel
