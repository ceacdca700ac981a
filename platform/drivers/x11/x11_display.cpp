/*
 * Keeps the frames' records, the queue of pending input and the requests sent to the server in
 * step. Ask notes each place before requesting it, and QueueWorkAreaChanged drops the cached facts
 * before it queues the event, so whoever handles that event reads fresh ones.
 */
#include "drivers/x11/x11_display.h"

#include <algorithm>

namespace drv {
namespace {

// Requests of the program's own that may wait for the server at once.
constexpr size_t kAskedLimit = 16;
// How long a manager has to carry out or answer a move before the window's
// real place is read: a manager that answers late (a loaded machine) is
// followed still, as its answer then reads as a move of its own.
constexpr std::chrono::milliseconds kMoveAnswerTime{500};

}  // namespace

// Members are initialised in the order the class declares them: atoms must come before facts and
// manager, and monitorReader before monitors.
X11Display::X11Display(Display* display, int scale)
    : d(display),
      root(DefaultRootWindow(display)),
      atoms(InternAtoms(display)),
      facts(ReadDesktopFacts(display, atoms)),
      geometry(scale, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))),
      manager(display, atoms),
      monitorReader(display),
      monitors(monitorReader.Read()) {}

size_t X11Display::MonitorHolding(const RECTL& place) const {
  size_t best = 0;
  // Starting below zero lets the first monitor win even with no overlap; ties keep the earlier
  // one.
  long long most = -1;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECTL m = geometry.InnerFromRoot(monitors[i]);
    const long long w = std::min(m.xRight, place.xRight) - std::max(m.xLeft, place.xLeft);
    const long long h = std::min(m.yTop, place.yTop) - std::max(m.yBottom, place.yBottom);
    // Both extents must be positive: a place apart in both directions, say by -10 and -20, would
    // otherwise count as an overlap of 200.
    const long long overlap = w > 0 && h > 0 ? w * h : 0;
    if (overlap > most) {
      most = overlap;
      best = i;
    }
  }
  return best;
}

TopLevelWindow* X11Display::FrameOf(Window window) {
  auto it = byWindow.find(window);
  if (it == byWindow.end()) return nullptr;
  // Indexing would insert an empty frame for an unknown handle, so byWindow may name only frames
  // that exist.
  return &frames[it->second];
}

void X11Display::Focus(HWND hwnd) {
  auto it = frames.find(hwnd);
  // The server refuses the input focus to a window that is not viewable.
  if (it == frames.end() || !it->second.mapped) return;
  const TopLevelWindow& f = it->second;
  if (facts.Supports(atoms.netActiveWindow) && !f.overrideRedirect) {
    manager.Activate(f.window, lastTime);
  } else {
    XRaiseWindow(d, f.window);
    XSetInputFocus(d, f.window, RevertToParent, CurrentTime);
  }
  XFlush(d);
}

void X11Display::Ask(TopLevelWindow& f, const RootRect& r) {
  if (f.x == r.x && f.y == r.y && f.width == r.width && f.height == r.height) return;
  // A change of size alone sets no deadline; each further move pushes it back.
  if (f.mapped && facts.windowManager && (f.x != r.x || f.y != r.y)) {
    movesDue = std::chrono::steady_clock::now() + kMoveAnswerTime;
    if (f.width != r.width || f.height != r.height) f.resizeAsked = true;
  }
  f.x = r.x;
  f.y = r.y;
  f.width = r.width;
  f.height = r.height;
  if (!f.mapped) SetPlaceHints(d, f.window, r.x, r.y, r.width, r.height);
  f.asked.push_back(TopLevelWindow::Place{r.x, r.y, r.width, r.height});
  // A 17th place drops the oldest one.
  if (f.asked.size() > kAskedLimit) f.asked.pop_front();
  XMoveResizeWindow(d, f.window, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
}

void X11Display::Settle() {
  // False keeps the events already queued.
  XSync(d, False);
  for (auto& [hwnd, f] : frames) f.image->Settled();
}

void X11Display::QueueFrameEvent(EventType type, HWND frame) {
  InputEvent e;
  e.type = type;
  e.window = frame;
  pending.push_back(e);
}

void X11Display::QueueWorkAreaChanged() {
  workAreaFacts.reset();
  // A run of changes gives one event, but the facts are dropped each time.
  if (!pending.empty() && pending.back().type == EventType::WorkAreaChanged) return;
  InputEvent changed;
  changed.type = EventType::WorkAreaChanged;
  pending.push_back(changed);
}

void X11Display::WatchStruts(Window window) {
  // Selecting input replaces this client's whole mask on the window, so a frame of its own would
  // lose its key, button and exposure events.
  if (byWindow.count(window) == 0) XSelectInput(d, window, PropertyChangeMask);
}

}  // namespace drv
