// A test's own connection to an X display, for finding the windows of the
// programs under test and driving them as a user would (keys and clicks
// through XTEST). It judges nothing: what the programs show and serve is
// judged by real X clients.
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "drivers/x11/window_property.h"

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
    return WindowsWhere([&](Window window) {
      XClassHint hint{};
      if (!XGetClassHint(display_, window, &hint)) return false;
      const bool named = (hint.res_name != nullptr && name == hint.res_name) ||
                         (hint.res_class != nullptr && name == hint.res_class);
      XFree(hint.res_name);
      XFree(hint.res_class);
      return named;
    });
  }

  // The viewable windows titled exactly title (_NET_WM_NAME or WM_NAME).
  std::vector<Window> WindowsNamed(const std::string& title) {
    return WindowsWhere([&](Window window) {
      return Bytes(window, "_NET_WM_NAME") == title || Bytes(window, "WM_NAME") == title;
    });
  }

  // The viewable windows of the process (_NET_WM_PID).
  std::vector<Window> WindowsOfProcess(pid_t pid) {
    return WindowsWhere([&](Window window) {
      const std::vector<unsigned long> values = Longs(window, "_NET_WM_PID");
      return !values.empty() && values[0] == static_cast<unsigned long>(pid);
    });
  }

  // The viewable windows for which match holds, in the order of the tree:
  // each window's children before their own children.
  std::vector<Window> WindowsWhere(const std::function<bool(Window)>& match) {
    std::vector<Window> found;
    if (display_ == nullptr) return found;
    // A window may go while the tree is read: its errors are no fault here.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Collect(DefaultRootWindow(display_), match, &found);
    XSync(display_, False);
    XSetErrorHandler(previous);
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

  // Gives the window the keyboard focus and types keys (as Type).
  void Keys(Window window, const std::string& keys) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    Type(keys);
  }

  // Types keys through XTEST into whatever has the focus: words parted by
  // spaces, each keysym names joined by '+' (modifiers first), as "F3",
  // "alt+space" or "F2 F2".
  void Type(const std::string& keys) {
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

  // A property's values (32-bit) or bytes (8-bit), of any type; empty if
  // the window has none.
  std::vector<unsigned long> Longs(Window window, const std::string& name) {
    return drv::ReadLongs(display_, window, XInternAtom(display_, name.c_str(), False), AnyPropertyType);
  }
  std::string Bytes(Window window, const std::string& name) {
    return drv::ReadBytes(display_, window, XInternAtom(display_, name.c_str(), False), AnyPropertyType);
  }

  // Whether the window's WM_PROTOCOLS name the protocol (an atom's name).
  bool Speaks(Window window, const std::string& protocol) {
    const unsigned long wanted = XInternAtom(display_, protocol.c_str(), False);
    for (unsigned long atom : Longs(window, "WM_PROTOCOLS"))
      if (atom == wanted) return true;
    return false;
  }

  // The window with the keyboard focus (0, or PointerRoot's 1, if none).
  Window FocusedWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
  }

  // Where the pointer is on the root window.
  std::pair<int, int> PointerAt() {
    Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  // Puts the pointer at (x, y) on the root window with a warp, not XTEST
  // motion (a compositor's seat may own XTEST's pointer).
  void WarpTo(int x, int y) {
    XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
  }

  // Puts the pointer at (dx, dy) of the window's inside, as WarpTo.
  void WarpInto(Window window, int dx, int dy) {
    const XGeometry g = GeometryOf(window);
    WarpTo(g.x + dx, g.y + dy);
  }

  // Asks for the window's size or its place on top, as any other client
  // may (a window manager gets the request).
  void Resize(Window window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
  }
  void Raise(Window window) {
    XRaiseWindow(display_, window);
    XSync(display_, False);
  }

  // Moves the pointer by (dx, dy) through XTEST, as a hand moves it.
  void MoveBy(int dx, int dy) {
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    XSync(display_, False);
  }

  // Drags with the button held from where the pointer is, by each step's
  // (dx, dy) in turn, with the pauses of a hand between press, moves and
  // release.
  void Drag(unsigned button, const std::vector<std::pair<int, int>>& steps) {
    Press(button);
    for (const auto& [dx, dy] : steps) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      MoveBy(dx, dy);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Release(button);
  }

  // Presses or releases the button where the pointer is.
  void Press(unsigned button) { Button(button, True); }
  void Release(unsigned button) { Button(button, False); }

  // Moves the pointer to (x, y) on the root window.
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
  }

  // Clicks the button where the pointer is, count times, apart by gap.
  void Click(unsigned button, int count = 1, std::chrono::milliseconds gap = std::chrono::milliseconds(60)) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) std::this_thread::sleep_for(gap);
      Press(button);
      Release(button);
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

  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XSync(display_, False);
  }

  void Collect(Window parent, const std::function<bool(Window)>& match, std::vector<Window>* found) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (match(children[i]) && XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
        found->push_back(children[i]);
    }
    for (unsigned i = 0; i < count; ++i) Collect(children[i], match, found);
    if (children != nullptr) XFree(children);
  }

  Display* display_;
};

}  // namespace testenv
