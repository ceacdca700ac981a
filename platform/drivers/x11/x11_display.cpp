#include "drivers/x11/x11_display.h"

namespace drv {
namespace {

// Requests of the program's own that may wait for the server at once.
constexpr size_t kAskedLimit = 16;

}  // namespace

X11Display::X11Display(Display* display, int scale)
    : d(display),
      root(DefaultRootWindow(display)),
      atoms(InternAtoms(display)),
      facts(ReadDesktopFacts(display, atoms)),
      geometry(scale, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))),
      manager(display, atoms),
      monitorReader(display),
      monitors(monitorReader.Read()) {}

TopLevelWindow* X11Display::FrameOf(Window window) {
  auto it = byWindow.find(window);
  if (it == byWindow.end()) return nullptr;
  return &frames[it->second];
}

void X11Display::Focus(HWND hwnd) {
  auto it = frames.find(hwnd);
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
  f.x = r.x;
  f.y = r.y;
  f.width = r.width;
  f.height = r.height;
  if (!f.mapped) SetPlaceHints(d, f.window, r.x, r.y, r.width, r.height);
  f.asked.push_back(TopLevelWindow::Place{r.x, r.y, r.width, r.height});
  if (f.asked.size() > kAskedLimit) f.asked.pop_front();
  XMoveResizeWindow(d, f.window, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
}

void X11Display::Settle() {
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
  if (!pending.empty() && pending.back().type == EventType::WorkAreaChanged) return;
  InputEvent changed;
  changed.type = EventType::WorkAreaChanged;
  pending.push_back(changed);
}

void X11Display::WatchStruts(Window window) {
  if (byWindow.count(window) == 0) XSelectInput(d, window, PropertyChangeMask);
}

}  // namespace drv
