#include "drivers/x11/xdnd_target.h"
#include "drivers/x11/event_translation.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>

#include "drivers/x11/key_translation.h"
#include "drivers/x11/window_property.h"

namespace drv {
namespace {

// The frame of the event's window, or nullptr when it is none of them.
using Handler = void (*)(X11Display& x, const XEvent& e, TopLevelWindow* f);

// X buttons 1, 2, 3 are the left, middle and right button; the platform's
// button 2 is the right one. 4 and 5 are the wheel's steps.
USHORT LayerButton(unsigned xButton) {
  switch (xButton) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    case Button2:
      return 3;
    default:
      return 0;
  }
}

// A pointer event at root pixels: layer screen coordinates, kept on the
// screen as the platform's pointer is. Moves in a row count as the last one.
void Pointer(X11Display& x, EventType type, int rootX, int rootY, USHORT button, const TopLevelWindow* f) {
  x.lastRootX = rootX;
  x.lastRootY = rootY;
  InputEvent e;
  e.type = type;
  const POINTL at = x.geometry.PelAt(rootX, rootY);
  e.x = at.x;
  e.y = at.y;
  e.button = button;
  e.window = f != nullptr ? f->frame : 0;
  x.lastPointer = at;
  if (type == EventType::PointerMove && !x.pending.empty() && x.pending.back().type == EventType::PointerMove)
    x.pending.back() = e;
  else
    x.pending.push_back(e);
}

// A release is the key its press was, whatever the modifiers are now.
void KeyUp(X11Display& x, unsigned keycode) {
  auto it = x.keysDown.find(keycode);
  if (it == x.keysDown.end()) return;
  InputEvent e = it->second;
  e.type = EventType::KeyUp;
  x.keysDown.erase(it);
  x.pending.push_back(e);
}

// Without detectable auto-repeat the server repeats a held key as a
// release and a press with the same time stamp; the release is dropped.
bool RepeatFollows(Display* d, const XKeyEvent& release) {
  if (XEventsQueued(d, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(d, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

void ReleaseModifiers(X11Display& x) {
  std::vector<unsigned> held;
  for (const auto& [keycode, e] : x.keysDown) {
    if (SetsModifierFlag(e.virtualKey)) held.push_back(keycode);
  }
  for (unsigned keycode : held) KeyUp(x, keycode);
}

void OnExpose(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (f == nullptr || !f->image) return;
  f->image->Put(f->window, x.gc, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
  x.exposed = true;
}

// The manager iconified, restored or maximised the window.
void StateChanged(X11Display& x, TopLevelWindow& f) {
  const std::vector<unsigned long> wmState = ReadLongs(x.d, f.window, x.atoms.wmState, x.atoms.wmState);
  const bool iconic = !wmState.empty() && wmState[0] == IconicState;
  const std::vector<unsigned long> states = ReadLongs(x.d, f.window, x.atoms.netWmState, XA_ATOM);
  auto has = [&](Atom state) { return std::find(states.begin(), states.end(), state) != states.end(); };
  // Only changes count: a state read while a request of the program's own
  // is on its way is the one before it.
  const bool maximized = has(x.atoms.netWmStateMaximizedVert) && has(x.atoms.netWmStateMaximizedHorz);
  const bool wasIconic = f.managerIconic;
  f.managerIconic = iconic;
  if (iconic && !wasIconic && f.state != FrameState::Minimized)
    x.QueueFrameEvent(EventType::FrameMinimized, f.frame);
  else if (!iconic && wasIconic && f.state == FrameState::Minimized && f.shown)
    x.QueueFrameEvent(EventType::FrameRestored, f.frame);
  else if (maximized && !f.managerMaximized && f.state != FrameState::Maximized)
    x.QueueFrameEvent(EventType::FrameMaximized, f.frame);
  else if (!maximized && f.managerMaximized && f.state == FrameState::Maximized)
    x.QueueFrameEvent(EventType::FrameRestored, f.frame);
  f.managerMaximized = maximized;
}

void QueuePlaced(X11Display& x, TopLevelWindow& f, int rootX, int rootY, int width, int height);

// Where the window's top left really is on the root, through a manager's
// frame where it is in one.
void OriginOnRoot(X11Display& x, const TopLevelWindow& f, int* rootX, int* rootY) {
  Window child = 0;
  XTranslateCoordinates(x.d, f.window, x.root, 0, 0, rootX, rootY, &child);
}

// Where the window is not where it was last put or asked to be (the manager
// moved it, or did not carry out the program's move), its real place is the
// manager's for the layer. True when it was elsewhere.
bool FollowRealPlace(X11Display& x, TopLevelWindow& f) {
  int rootX = 0, rootY = 0;
  OriginOnRoot(x, f, &rootX, &rootY);
  if (rootX == f.x && rootY == f.y) return false;
  // The size is the one asked for while a request of the program's is on
  // its way, else the window's own now: a manager that restores a
  // maximised window may move its frame before the window's new size is
  // told.
  int width = f.width, height = f.height;
  Window root = 0;
  int at = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (f.asked.empty() && XGetGeometry(x.d, f.window, &root, &at, &at, &w, &h, &border, &depth)) {
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  }
  QueuePlaced(x, f, rootX, rootY, width, height);
  return true;
}

// A manager's frame on the root moved: the window in it moved with it, of
// which a manager that sends no synthetic ConfigureNotify (Weston's) says
// nothing else.
void FrameParentConfigured(X11Display& x, const XConfigureEvent& c) {
  for (auto& [hwnd, f] : x.frames) {
    if (f.parent != c.window || !f.reparented) continue;
    if (f.state == FrameState::FullScreen || f.state == FrameState::Minimized || f.overrideRedirect) return;
    FollowRealPlace(x, f);
    return;
  }
}

// Where the manager put the window, in root pixels. Its own moves (the
// program's, full screen, an icon) are not passed on.
void OnConfigure(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (f == nullptr) {
    if (e.xconfigure.event == x.root) FrameParentConfigured(x, e.xconfigure);
    return;
  }
  const XConfigureEvent& c = e.xconfigure;
  // A real event of a window in a manager's frame has its place in the
  // frame; only its size says which request it answers.
  const bool sizeOnly = f->reparented && !c.send_event;
  int rootX = c.x, rootY = c.y;
  if (sizeOnly) OriginOnRoot(x, *f, &rootX, &rootY);
  // One of the program's own requests arriving: it and those before it
  // are done with.
  auto brings = [&](const TopLevelWindow::Place& p) {
    return (sizeOnly || (p.x == rootX && p.y == rootY)) && p.width == c.width && p.height == c.height;
  };
  auto own = std::find_if(f->asked.begin(), f->asked.end(), brings);
  if (own != f->asked.end()) {
    if (f->restoreAsked != *own) f->restoreAsked.reset();  // a later request confirmed
    f->asked.erase(f->asked.begin(), own + 1);
    if (!sizeOnly && f->asked.empty()) f->resizeAsked = false;  // all carried out where asked
    return;
  }
  // The restored place confirmed again. (A real event's place, read now,
  // may be that of a request after it: only its size tells.)
  if (f->restoreAsked && brings(*f->restoreAsked)) return;
  if (f->state == FrameState::FullScreen || f->state == FrameState::Minimized || f->overrideRedirect) return;
  if (rootX == f->x && rootY == f->y && c.width == f->width && c.height == f->height) return;
  // Only a move of the manager's own: a size it set without a move
  // brings no news of the position when it is not synthetic.
  f->asked.clear();
  // A manager that maximises may place the window before it says so: the
  // state is read first, so the place comes as the maximised one.
  StateChanged(x, *f);
  QueuePlaced(x, *f, rootX, rootY, c.width, c.height);
}

// The manager's place of the window, for the layer: overruling the
// program's where the manager shows the window at a place of its own, or
// holds it where it was while giving it the size the program asked with a
// move (a manager that ignores the moves of programs).
void QueuePlaced(X11Display& x, TopLevelWindow& f, int rootX, int rootY, int width, int height) {
  f.x = rootX;
  f.y = rootY;
  f.width = width;
  f.height = height;
  f.restoreAsked.reset();
  const RECTL place = x.geometry.FromRoot(RootRect{rootX, rootY, width, height});
  InputEvent placed;
  placed.type = EventType::FramePlaced;
  placed.window = f.frame;
  placed.x = place.xLeft;
  placed.y = place.yBottom;
  placed.cx = place.xRight - place.xLeft;
  placed.cy = place.yTop - place.yBottom;
  // Shown but not yet mapped: the manager's placement as it maps it; or a
  // new size asked with a move is still open.
  placed.overruled = (f.shown && !f.mapped) || f.resizeAsked;
  f.resizeAsked = false;
  x.pending.push_back(placed);
}

void OnReparent(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (f == nullptr) return;
  f->reparented = e.xreparent.parent != x.root;
  f->parent = f->reparented ? e.xreparent.parent : 0;
}

// Another program's window on the root came or went: its struts with it.
bool OnRoot(X11Display& x, Window event, Window window) {
  if (event != x.root) return false;
  if (x.byWindow.count(window) == 0) x.QueueWorkAreaChanged();
  return true;
}

void OnMap(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (OnRoot(x, e.xmap.event, e.xmap.window)) {
    if (!e.xmap.override_redirect) x.WatchStruts(e.xmap.window);
    return;
  }
  if (f == nullptr) return;
  f->mapped = true;
  if (x.active == f->frame && x.focused != f->frame) x.Focus(f->frame);
}

void OnUnmap(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (OnRoot(x, e.xunmap.event, e.xunmap.window)) return;
  if (f != nullptr) f->mapped = false;
}

void OnDestroy(X11Display& x, const XEvent& e, TopLevelWindow*) {
  OnRoot(x, e.xdestroywindow.event, e.xdestroywindow.window);
}

void OnProperty(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  const Atom atom = e.xproperty.atom;
  if ((e.xproperty.window == x.root && (atom == x.atoms.netWorkarea || atom == x.atoms.netCurrentDesktop)) ||
      atom == x.atoms.netWmStrut || atom == x.atoms.netWmStrutPartial) {
    x.QueueWorkAreaChanged();
  } else if (f != nullptr && (atom == x.atoms.wmState || atom == x.atoms.netWmState)) {
    StateChanged(x, *f);
  }
}

void OnMotion(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  x.lastTime = e.xmotion.time;
  Pointer(x, EventType::PointerMove, e.xmotion.x_root, e.xmotion.y_root, 0, f);
}

void OnButton(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  const XButtonEvent& b = e.xbutton;
  x.lastTime = b.time;
  const bool down = e.type == ButtonPress;
  if (b.button == Button4 || b.button == Button5) {
    if (down) Pointer(x, EventType::Wheel, b.x_root, b.y_root, b.button == Button4 ? 1 : 2, f);
    return;
  }
  const USHORT button = LayerButton(b.button);
  if (button != 0) Pointer(x, down ? EventType::ButtonDown : EventType::ButtonUp, b.x_root, b.y_root, button, f);
}

void OnKeyPress(X11Display& x, const XEvent& e, TopLevelWindow*) {
  x.lastTime = e.xkey.time;
  InputEvent key;
  if (!TranslateKey(e.xkey, &key)) return;
  key.type = EventType::KeyDown;
  x.keysDown[e.xkey.keycode] = key;
  x.pending.push_back(key);
}

void OnKeyRelease(X11Display& x, const XEvent& e, TopLevelWindow*) {
  if (x.detectableRepeat || !RepeatFollows(x.d, e.xkey)) KeyUp(x, e.xkey.keycode);
}

void OnFocusIn(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (f == nullptr || e.xfocus.detail == NotifyPointer || e.xfocus.detail == NotifyInferior) return;
  x.focused = f->frame;
  if (x.active != f->frame) {
    x.active = f->frame;
    x.QueueFrameEvent(EventType::FrameActivated, f->frame);
  }
}

// The releases of keys held now go to another window: the layer must not
// keep Ctrl, Shift or Alt down.
void OnFocusOut(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointer) return;
  if (f != nullptr && x.focused == f->frame) x.focused = 0;
  ReleaseModifiers(x);
}

void OnClientMessage(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  if (HandleDropMessage(x, e, f)) return;
  if (f == nullptr || e.xclient.message_type != x.atoms.wmProtocols) return;
  const auto protocol = static_cast<Atom>(e.xclient.data.l[0]);
  if (protocol == x.atoms.wmDeleteWindow) {
    x.QueueFrameEvent(EventType::Close, f->frame);
  } else if (protocol == x.atoms.netWmPing) {
    x.manager.Pong(e.xclient);
    XFlush(x.d);
  }
}

constexpr std::array<Handler, LASTEvent> kHandlers = [] {
  std::array<Handler, LASTEvent> table{};
  table[Expose] = OnExpose;
  table[ConfigureNotify] = OnConfigure;
  table[ReparentNotify] = OnReparent;
  table[MapNotify] = OnMap;
  table[UnmapNotify] = OnUnmap;
  table[DestroyNotify] = OnDestroy;
  table[PropertyNotify] = OnProperty;
  table[MotionNotify] = OnMotion;
  table[ButtonPress] = OnButton;
  table[ButtonRelease] = OnButton;
  table[KeyPress] = OnKeyPress;
  table[KeyRelease] = OnKeyRelease;
  table[FocusIn] = OnFocusIn;
  table[FocusOut] = OnFocusOut;
  table[ClientMessage] = OnClientMessage;
  table[SelectionNotify] = HandleDropAnswer;
  return table;
}();

}  // namespace

void FollowUnansweredMoves(X11Display& x) {
  x.movesDue = std::chrono::steady_clock::time_point::max();
  for (auto& [hwnd, f] : x.frames) {
    const bool followed = f.mapped && f.state != FrameState::FullScreen && f.state != FrameState::Minimized &&
                          !f.overrideRedirect;
    // The moves not carried out will not be answered any more.
    if (followed && FollowRealPlace(x, f)) f.asked.clear();
    f.resizeAsked = false;  // the real place is known
  }
}

void TranslateEvent(X11Display& x, const XEvent& e) {
  if (XEvent randr = e; x.monitorReader.ChangedBy(randr)) {
    x.monitors = x.monitorReader.Read();
    x.QueueWorkAreaChanged();
    return;
  }
  if (e.type < 0 || e.type >= LASTEvent || kHandlers[e.type] == nullptr) return;
  kHandlers[e.type](x, e, x.FrameOf(e.xany.window));
}

}  // namespace drv
