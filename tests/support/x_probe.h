// A test's own connection to an X display, for finding the windows of the
// programs under test and driving them as a user would (keys and clicks
// through XTEST). It judges nothing: what the programs show and serve is
// judged by real X clients.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace testenv {

struct XGeometry {
  int x = 0, y = 0;  // the upper-left corner on the root window
  int width = 0, height = 0;
};

class XProbe {
 public:
  explicit XProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~XProbe() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  Display* display() const { return display_; }

  // The viewable windows whose WM_CLASS instance or class name is name,
  // anywhere in the tree (a window manager puts its frames between).
  std::vector<Window> WindowsOfClass(const std::string& name) {
    std::vector<Window> found;
    if (display_ != nullptr) Collect(DefaultRootWindow(display_), name, &found);
    return found;
  }

  // The first of them, waiting up to 20 s for one to be mapped; 0 if none.
  Window AwaitWindowOfClass(const std::string& name) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const std::vector<Window> found = WindowsOfClass(name);
      if (!found.empty()) return found[0];
      if (std::chrono::steady_clock::now() > limit) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  XGeometry GeometryOf(Window window) {
    XGeometry g;
    XWindowAttributes a;
    Window child = 0;
    if (!XGetWindowAttributes(display_, window, &a)) return g;
    XTranslateCoordinates(display_, window, a.root, 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
  }

  // Gives the window the keyboard focus and types keys: words parted by
  // spaces, each keysym names joined by '+' (modifiers first), as
  // "F3", "alt+space" or "F2 F2".
  void Keys(Window window, const std::string& keys) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    for (size_t at = 0; at < keys.size();) {
      size_t end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      std::vector<KeyCode> chord;
      for (size_t from = at; from < end;) {
        size_t plus = keys.find('+', from);
        if (plus == std::string::npos || plus > end) plus = end;
        chord.push_back(XKeysymToKeycode(display_, Keysym(keys.substr(from, plus - from))));
        from = plus + 1;
      }
      for (KeyCode code : chord) XTestFakeKeyEvent(display_, code, True, CurrentTime);
      for (auto it = chord.rbegin(); it != chord.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
      XSync(display_, False);
      at = end + 1;
    }
  }

  // Moves the pointer to (x, y) on the root window.
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
  }

  // Clicks the button where the pointer is, count times, apart by gap.
  void Click(unsigned button, int count = 1, std::chrono::milliseconds gap = std::chrono::milliseconds(60)) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) std::this_thread::sleep_for(gap);
      XTestFakeButtonEvent(display_, button, True, CurrentTime);
      XTestFakeButtonEvent(display_, button, False, CurrentTime);
      XSync(display_, False);
    }
  }

 private:
  static KeySym Keysym(const std::string& name) {
    if (name == "alt") return XK_Alt_L;
    if (name == "ctrl") return XK_Control_L;
    if (name == "shift") return XK_Shift_L;
    if (name == "super") return XK_Super_L;
    return XStringToKeysym(name.c_str());
  }

  void Collect(Window parent, const std::string& name, std::vector<Window>* found) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      XClassHint hint{};
      XWindowAttributes a;
      if (XGetClassHint(display_, children[i], &hint)) {
        const bool named = (hint.res_name != nullptr && name == hint.res_name) ||
                           (hint.res_class != nullptr && name == hint.res_class);
        if (named && XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
          found->push_back(children[i]);
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      Collect(children[i], name, found);
    }
    if (children != nullptr) XFree(children);
  }

  Display* display_;
};

}  // namespace testenv
