#include "drivers/x11/x11_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "drivers/x11/atoms.h"
#include "drivers/x11/desktop_facts.h"
#include "drivers/x11/frame_image.h"
#include "drivers/x11/frame_window.h"
#include "drivers/x11/key_translation.h"
#include "drivers/x11/pointer_shapes.h"
#include "drivers/x11/selection_store.h"
#include "drivers/x11/tracking_outline.h"
#include "drivers/x11/x_errors.h"
#include "platform/win.h"

namespace drv {
namespace {

using Clock = std::chrono::steady_clock;

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

constexpr long kFrameEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;

// _NET_WM_STATE's client message actions and _NET_WM_MOVERESIZE's move.
constexpr long kStateRemove = 0, kStateAdd = 1;
constexpr long kMoveResizeMove = 8;
// Requests of the program's own that may wait for the server at once.
constexpr size_t kAskedLimit = 16;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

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

// The _NET_WM_MOVERESIZE direction for the edges a border drag moves.
long MoveResizeDirection(USHORT edges) {
  const bool left = edges & TF_LEFT, right = edges & TF_RIGHT, top = edges & TF_TOP, bottom = edges & TF_BOTTOM;
  if (left && right && top && bottom) return kMoveResizeMove;
  if (top) return left ? 0 : right ? 2 : 1;
  if (bottom) return right ? 4 : left ? 6 : 5;
  return right ? 3 : 7;
}

// The parts of r that none of the rectangles in front covers.
std::vector<RECTL> Uncovered(const RECTL& r, const std::vector<RECTL>& front) {
  std::vector<RECTL> parts{r};
  for (const RECTL& f : front) {
    std::vector<RECTL> next;
    for (const RECTL& p : parts) {
      const RECTL cut{std::max(p.xLeft, f.xLeft), std::max(p.yBottom, f.yBottom), std::min(p.xRight, f.xRight),
                      std::min(p.yTop, f.yTop)};
      if (cut.xLeft >= cut.xRight || cut.yBottom >= cut.yTop) {
        next.push_back(p);
        continue;
      }
      if (p.yTop > cut.yTop) next.push_back(RECTL{p.xLeft, cut.yTop, p.xRight, p.yTop});
      if (cut.yBottom > p.yBottom) next.push_back(RECTL{p.xLeft, p.yBottom, p.xRight, cut.yBottom});
      if (cut.xLeft > p.xLeft) next.push_back(RECTL{p.xLeft, cut.yBottom, cut.xLeft, cut.yTop});
      if (p.xRight > cut.xRight) next.push_back(RECTL{cut.xRight, cut.yBottom, p.xRight, cut.yTop});
    }
    parts = std::move(next);
  }
  return parts;
}

class X11Driver final : public Driver {
 public:
  X11Driver(DisplayPtr display, int scale)
      : display_(std::move(display)),
        d_(display_.get()),
        root_(DefaultRootWindow(d_)),
        atoms_(InternAtoms(d_)),
        facts_(ReadDesktopFacts(d_, atoms_)),
        scale_(scale),
        pointers_(d_) {
    const int screen = DefaultScreen(d_);
    visual_ = DefaultVisual(d_, screen);
    depth_ = DefaultDepth(d_, screen);
    rootWidth_ = DisplayWidth(d_, screen);
    rootHeight_ = DisplayHeight(d_, screen);
    metrics_.screenWidth = rootWidth_ / scale_;
    metrics_.screenHeight = rootHeight_ / scale_;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    sharedMemory_ = XShmQueryVersion(d_, &major, &minor, &pixmaps) == True;
    // The work area follows the manager's changes.
    XSelectInput(d_, root_, PropertyChangeMask);
  }

  ~X11Driver() override {
    outline_.reset();
    for (auto& [hwnd, f] : frames_) {
      f.image.reset();
      XDestroyWindow(d_, f.window);
    }
    if (gc_ != nullptr) XFreeGC(d_, gc_);
  }

  bool Check(std::string* error) { return format_.Set(d_, visual_, depth_, error); }

  Metrics ScreenMetrics() const override {
    Metrics m = metrics_;
    m.workArea = LayerWorkArea();
    return m;
  }

  bool UseMetrics(const Metrics& metrics, std::string*) override {
    metrics_ = metrics;
    gc_ = XCreateGC(d_, root_, 0, nullptr);
    outline_.emplace(d_);
    // A held key repeats as presses without releases (the tiler acts on
    // releases).
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d_, True, &detectable);
    detectableRepeat_ = detectable == True;
    return true;
  }

  bool NextEvent(LONG timeoutMs, InputEvent* event) override {
    const Clock::time_point limit =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (int queued = XPending(d_); queued > 0; --queued) {
        XEvent e;
        XNextEvent(d_, &e);
        Take(e);
      }
      // What an exposure brought back is on the server before any input is
      // acted on.
      if (exposed_) {
        exposed_ = false;
        Settle();
        continue;
      }
      if (!pending_.empty()) {
        *event = pending_.front();
        pending_.pop_front();
        return true;
      }
      XFlush(d_);
      // Events a look ahead read meanwhile are not on the connection any
      // more: they must not wait for the next one there.
      if (XPending(d_) > 0) continue;
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0) return false;
        wait = static_cast<int>(std::min<long long>(left, INT_MAX));
      }
      pollfd connection{ConnectionNumber(d_), POLLIN, 0};
      poll(&connection, 1, wait);  // an interrupted wait goes round again
    }
  }

  // Each frame takes the part of the rectangle where no frame of the program
  // lies in front of it; what is put reaches the server before the program
  // goes on (one round trip for the whole rectangle).
  void Present(const RECTL& dirty) override {
    std::vector<RECTL> front;
    bool put = false;
    for (HWND hwnd : stacked_) {
      auto it = frames_.find(hwnd);
      if (it == frames_.end()) continue;
      FrameWindow& f = it->second;
      if (f.state == FrameState::Minimized) continue;
      const RECTL shown = Shown(f);
      for (const RECTL& part : Uncovered(Intersection(dirty, shown), front)) {
        if (part.xLeft >= part.xRight || part.yBottom >= part.yTop) continue;
        f.image->Take(f.mapped ? f.window : 0, gc_, part);
        put = put || f.mapped;
      }
      front.push_back(shown);
    }
    if (put) Settle();
  }

  void StackFrames(const std::vector<HWND>& frontFirst) override { stacked_ = frontFirst; }

  void SetPointerShape(SHORT systemPointer) override {
    cursor_ = pointers_.For(systemPointer);
    for (auto& [hwnd, f] : frames_) XDefineCursor(d_, f.window, cursor_);
    if (grabbed_) XChangeActivePointerGrab(d_, kGrabEvents, cursor_, CurrentTime);
    XFlush(d_);
  }

  // The pointer is put on a point of the layer's screen only where that is
  // on the X screen.
  void SetPointerPosition(LONG x, LONG y) override {
    const int rx = static_cast<int>(x) * scale_ + scale_ / 2;
    const int ry = static_cast<int>(metrics_.screenHeight - 1 - y) * scale_ + scale_ / 2;
    if (x < 0 || y < 0 || x >= metrics_.screenWidth || y >= metrics_.screenHeight || rx >= rootWidth_ ||
        ry >= rootHeight_)
      return;
    XWarpPointer(d_, None, root_, 0, 0, 0, 0, rx, ry);
    std::erase_if(pending_, [](const InputEvent& e) { return e.type == EventType::PointerMove; });
    XSync(d_, False);
  }

  // The outline is a few windows over the screen; the pointer is the
  // program's while it shows, so the drag goes on over other windows.
  void ShowTrackingRect(const RECTL* screen) override {
    if (screen == nullptr) {
      outline_->Hide();
      if (grabbed_) XUngrabPointer(d_, CurrentTime);
      grabbed_ = false;
      XFlush(d_);
      return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    ToRoot(*screen, &x, &y, &w, &h);
    outline_->Show(x, y, w, h);
    if (!grabbed_) {
      grabbed_ = XGrabPointer(d_, root_, False, kGrabEvents, GrabModeAsync, GrabModeAsync, None, cursor_,
                              CurrentTime) == GrabSuccess;
    }
    XSync(d_, False);
  }

  void FrameCreated(const FrameInfo& info) override {
    FrameWindow& f = frames_[info.frame];
    f.frame = info.frame;
    Window owner = 0;
    if (auto it = frames_.find(info.owner); it != frames_.end() && info.owner != 0) owner = it->second.window;
    CreateFrameWindow(d_, visual_, depth_, kFrameEvents, atoms_, info, owner, &f);
    f.image = std::make_unique<FrameImage>(d_, visual_, depth_, &format_, sharedMemory_);
    byWindow_[f.window] = info.frame;
    if (cursor_ != 0) XDefineCursor(d_, f.window, cursor_);
  }

  void FramePlaced(HWND hwnd, const RECTL& place, FrameState state) override {
    auto it = frames_.find(hwnd);
    if (it == frames_.end()) return;
    FrameWindow& f = it->second;
    const FrameState before = f.state;
    f.place = place;
    f.state = state;
    f.image->Show(Shown(f), scale_);
    if (state == FrameState::Minimized) {
      if (before != FrameState::Minimized && f.shown) Iconify(f);
      return;
    }
    if (before == FrameState::Minimized && f.shown) XMapWindow(d_, f.window);
    if (state == FrameState::FullScreen) {
      if (before != FrameState::FullScreen) EnterFullScreen(f);
      return;
    }
    if (before == FrameState::FullScreen) LeaveFullScreen(f);
    int x = 0, y = 0, w = 0, h = 0;
    ToRoot(place, &x, &y, &w, &h);
    Configure(f, x, y, w, h);
  }

  void FrameShown(HWND hwnd, bool show) override {
    auto it = frames_.find(hwnd);
    if (it == frames_.end() || it->second.shown == show) return;
    FrameWindow& f = it->second;
    f.shown = show;
    if (!show) {
      XWithdrawWindow(d_, f.window, DefaultScreen(d_));
      f.mapped = false;
    } else if (f.state != FrameState::Minimized) {
      XMapRaised(d_, f.window);
    }
    XFlush(d_);
  }

  void FrameTitled(HWND hwnd, const std::string& text) override {
    if (auto it = frames_.find(hwnd); it != frames_.end()) SetFrameTitle(d_, atoms_, it->second.window, text);
  }

  void FrameActivated(HWND hwnd) override {
    active_ = hwnd;
    if (focused_ != hwnd) Focus(hwnd);
  }

  void FrameDestroyed(HWND hwnd) override {
    auto it = frames_.find(hwnd);
    if (it == frames_.end()) return;
    it->second.image.reset();
    XDestroyWindow(d_, it->second.window);
    byWindow_.erase(it->second.window);
    frames_.erase(it);
    std::erase(stacked_, hwnd);
    if (focused_ == hwnd) focused_ = 0;
    XFlush(d_);
  }

  // The manager moves and sizes the window itself, as it does every other
  // program's, where it offers that; the release of the button is then the
  // manager's, so the layer gets one of its own.
  bool HandOverFrameDrag(HWND hwnd, USHORT edges, LONG, LONG) override {
    auto it = frames_.find(hwnd);
    if (it == frames_.end() || !it->second.mapped || !facts_.Supports(atoms_.netWmMoveresize)) return false;
    XUngrabPointer(d_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = it->second.window;
    e.xclient.message_type = atoms_.netWmMoveresize;
    e.xclient.format = 32;
    e.xclient.data.l[0] = lastRootX_;
    e.xclient.data.l[1] = lastRootY_;
    e.xclient.data.l[2] = MoveResizeDirection(edges);
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = 1;  // a normal program asks
    XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d_);
    InputEvent up;
    up.type = EventType::ButtonUp;
    up.button = 1;
    up.x = lastPointer_.x;
    up.y = lastPointer_.y;
    pending_.push_front(up);
    return true;
  }

  const clip::Store& ClipboardStore() const override { return xsel::SelectionStore(); }

 private:
  static constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

  static RECTL Intersection(const RECTL& a, const RECTL& b) {
    return RECTL{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
                 std::min(a.yTop, b.yTop)};
  }

  // What the frame's window shows of the layer's screen: the frame, or the
  // whole screen in full-screen play.
  RECTL Shown(const FrameWindow& f) const {
    if (f.state == FrameState::FullScreen) return RECTL{0, 0, metrics_.screenWidth, metrics_.screenHeight};
    return f.place;
  }

  // A layer rectangle (y upwards) in root pixels.
  void ToRoot(const RECTL& r, int* x, int* y, int* w, int* h) const {
    *x = static_cast<int>(r.xLeft) * scale_;
    *y = static_cast<int>(metrics_.screenHeight - r.yTop) * scale_;
    *w = std::max(1, static_cast<int>(r.xRight - r.xLeft) * scale_);
    *h = std::max(1, static_cast<int>(r.yTop - r.yBottom) * scale_);
  }

  RECTL LayerWorkArea() const {
    int x = 0, y = 0, w = 0, h = 0;
    ReadWorkArea(d_, atoms_, &x, &y, &w, &h);
    const LONG left = (x + scale_ - 1) / scale_, right = (x + w) / scale_;
    const LONG top = metrics_.screenHeight - (y + scale_ - 1) / scale_;
    const LONG bottom = metrics_.screenHeight - (y + h) / scale_;
    RECTL work{std::max<LONG>(left, 0), std::max<LONG>(bottom, 0), std::min(right, metrics_.screenWidth),
               std::min(top, metrics_.screenHeight)};
    if (work.xLeft >= work.xRight || work.yBottom >= work.yTop) return RECTL{0, 0, 0, 0};
    return work;
  }

  void Settle() {
    XSync(d_, False);
    for (auto& [hwnd, f] : frames_) f.image->Settled();
  }

  void Configure(FrameWindow& f, int x, int y, int w, int h) {
    if (f.x == x && f.y == y && f.width == w && f.height == h) return;
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = h;
    if (!f.mapped) SetPlaceHints(d_, f.window, x, y, w, h);
    f.asked.push_back(FrameWindow::Place{x, y, w, h});
    if (f.asked.size() > kAskedLimit) f.asked.pop_front();
    XMoveResizeWindow(d_, f.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  }

  void Iconify(FrameWindow& f) {
    if (facts_.windowManager) XIconifyWindow(d_, f.window, DefaultScreen(d_));
    else XUnmapWindow(d_, f.window);
  }

  void SendState(const FrameWindow& f, long action, Atom state) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = f.window;
    e.xclient.message_type = atoms_.netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = static_cast<long>(state);
    e.xclient.data.l[3] = 1;
    XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  // A real full-screen window: the manager's full-screen state, or without
  // a manager a window over everything that no manager places.
  void EnterFullScreen(FrameWindow& f) {
    if (facts_.Supports(atoms_.netWmStateFullscreen)) {
      if (f.mapped) {
        SendState(f, kStateAdd, atoms_.netWmStateFullscreen);
      } else {
        Atom state = atoms_.netWmStateFullscreen;
        XChangeProperty(d_, f.window, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&state), 1);
      }
      XFlush(d_);
      return;
    }
    SetOverrideRedirect(f, true);
    Configure(f, 0, 0, metrics_.screenWidth * scale_, metrics_.screenHeight * scale_);
    if (f.shown) {
      XMapRaised(d_, f.window);
      Focus(f.frame);
    }
  }

  void LeaveFullScreen(FrameWindow& f) {
    if (f.overrideRedirect) {
      SetOverrideRedirect(f, false);
      if (f.shown) XMapRaised(d_, f.window);
      return;
    }
    if (f.mapped) SendState(f, kStateRemove, atoms_.netWmStateFullscreen);
    else XDeleteProperty(d_, f.window, atoms_.netWmState);
  }

  // The attribute holds from the next map on.
  void SetOverrideRedirect(FrameWindow& f, bool on) {
    if (f.mapped) XUnmapWindow(d_, f.window);
    f.mapped = false;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = on ? True : False;
    XChangeWindowAttributes(d_, f.window, CWOverrideRedirect, &attributes);
    f.overrideRedirect = on;
  }

  void Focus(HWND hwnd) {
    auto it = frames_.find(hwnd);
    if (it == frames_.end() || !it->second.mapped) return;  // on its map
    const FrameWindow& f = it->second;
    if (facts_.Supports(atoms_.netActiveWindow) && !f.overrideRedirect) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = f.window;
      e.xclient.message_type = atoms_.netActiveWindow;
      e.xclient.format = 32;
      e.xclient.data.l[0] = 1;  // a normal program asks
      e.xclient.data.l[1] = static_cast<long>(lastTime_);
      XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
      XRaiseWindow(d_, f.window);
      XSetInputFocus(d_, f.window, RevertToParent, CurrentTime);
    }
    XFlush(d_);
  }

  FrameWindow* FrameOf(Window window) {
    auto it = byWindow_.find(window);
    if (it == byWindow_.end()) return nullptr;
    return &frames_[it->second];
  }

  void Take(const XEvent& e) {
    FrameWindow* f = FrameOf(e.xany.window);
    switch (e.type) {
      case Expose:
        if (f != nullptr && f->image) {
          f->image->Put(f->window, gc_, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
          exposed_ = true;
        }
        break;
      case ConfigureNotify:
        if (f != nullptr) Configured(*f, e.xconfigure);
        break;
      case ReparentNotify:
        if (f != nullptr) f->reparented = e.xreparent.parent != root_;
        break;
      case MapNotify:
        if (f == nullptr) break;
        f->mapped = true;
        if (active_ == f->frame && focused_ != f->frame) Focus(f->frame);
        break;
      case UnmapNotify:
        if (f != nullptr) f->mapped = false;
        break;
      case PropertyNotify:
        if (e.xproperty.window == root_ &&
            (e.xproperty.atom == atoms_.netWorkarea || e.xproperty.atom == atoms_.netCurrentDesktop)) {
          InputEvent changed;
          changed.type = EventType::WorkAreaChanged;
          pending_.push_back(changed);
        } else if (f != nullptr && (e.xproperty.atom == atoms_.wmState || e.xproperty.atom == atoms_.netWmState)) {
          StateChanged(*f);
        }
        break;
      case MotionNotify:
        lastTime_ = e.xmotion.time;
        Pointer(EventType::PointerMove, e.xmotion.x_root, e.xmotion.y_root, 0, f);
        break;
      case ButtonPress:
      case ButtonRelease: {
        lastTime_ = e.xbutton.time;
        const bool down = e.type == ButtonPress;
        if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
          if (down) Pointer(EventType::Wheel, e.xbutton.x_root, e.xbutton.y_root, e.xbutton.button == Button4 ? 1 : 2, f);
          break;
        }
        const USHORT button = LayerButton(e.xbutton.button);
        if (button == 0) break;
        Pointer(down ? EventType::ButtonDown : EventType::ButtonUp, e.xbutton.x_root, e.xbutton.y_root, button, f);
        break;
      }
      case KeyPress:
        lastTime_ = e.xkey.time;
        KeyDown(e.xkey);
        break;
      case KeyRelease:
        if (detectableRepeat_ || !RepeatFollows(e.xkey)) KeyUp(e.xkey.keycode);
        break;
      case FocusIn:
        if (f == nullptr || e.xfocus.detail == NotifyPointer || e.xfocus.detail == NotifyInferior) break;
        focused_ = f->frame;
        if (active_ != f->frame) {
          active_ = f->frame;
          FrameEvent(EventType::FrameActivated, f->frame);
        }
        break;
      case FocusOut:
        // The releases of keys held now go to another window: the layer
        // must not keep Ctrl, Shift or Alt down.
        if (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointer) break;
        if (f != nullptr && focused_ == f->frame) focused_ = 0;
        ReleaseModifiers();
        break;
      case ClientMessage:
        if (f != nullptr && e.xclient.message_type == atoms_.wmProtocols) Protocol(*f, e.xclient);
        break;
      default:
        break;
    }
  }

  void FrameEvent(EventType type, HWND frame) {
    InputEvent e;
    e.type = type;
    e.window = frame;
    pending_.push_back(e);
  }

  void Protocol(const FrameWindow& f, const XClientMessageEvent& message) {
    const auto protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == atoms_.wmDeleteWindow) {
      FrameEvent(EventType::Close, f.frame);
    } else if (protocol == atoms_.netWmPing) {
      XEvent reply{};
      reply.xclient = message;
      reply.xclient.window = root_;
      XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
      XFlush(d_);
    }
  }

  // Where the manager put the window, in root pixels. Its own moves (the
  // program's, full screen, an icon) are not passed on.
  void Configured(FrameWindow& f, const XConfigureEvent& c) {
    // A real event of a window in a manager's frame has its place in the
    // frame; only its size says which request it answers.
    const bool sizeOnly = f.reparented && !c.send_event;
    int x = c.x, y = c.y;
    if (sizeOnly) {
      Window child = 0;
      XTranslateCoordinates(d_, f.window, root_, 0, 0, &x, &y, &child);
    }
    // One of the program's own requests arriving: it and those before it
    // are done with.
    auto own = std::find_if(f.asked.begin(), f.asked.end(), [&](const FrameWindow::Place& p) {
      return (sizeOnly || (p.x == x && p.y == y)) && p.width == c.width && p.height == c.height;
    });
    if (own != f.asked.end()) {
      f.asked.erase(f.asked.begin(), own + 1);
      return;
    }
    if (f.state == FrameState::FullScreen || f.state == FrameState::Minimized || f.overrideRedirect) return;
    if (x == f.x && y == f.y && c.width == f.width && c.height == f.height) return;
    // Only a move of the manager's own: a size it set without a move
    // brings no news of the position when it is not synthetic.
    f.asked.clear();
    f.x = x;
    f.y = y;
    f.width = c.width;
    f.height = c.height;
    InputEvent placed;
    placed.type = EventType::FramePlaced;
    placed.window = f.frame;
    placed.cx = c.width / scale_;
    placed.cy = c.height / scale_;
    placed.x = x / scale_;
    placed.y = metrics_.screenHeight - y / scale_ - placed.cy;
    pending_.push_back(placed);
  }

  // The manager iconified, restored or maximised the window.
  void StateChanged(FrameWindow& f) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(d_, f.window, atoms_.wmState, 0, 2, False, atoms_.wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count > 0)
      iconic = reinterpret_cast<const unsigned long*>(data)[0] == IconicState;
    if (data != nullptr) XFree(data);
    data = nullptr;
    bool vertical = false, horizontal = false;
    if (XGetWindowProperty(d_, f.window, atoms_.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      const auto* states = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        vertical = vertical || states[i] == atoms_.netWmStateMaximizedVert;
        horizontal = horizontal || states[i] == atoms_.netWmStateMaximizedHorz;
      }
    }
    if (data != nullptr) XFree(data);
    // Only changes count: a state read while a request of the program's own
    // is on its way is the one before it.
    const bool maximized = vertical && horizontal;
    const bool wasIconic = f.managerIconic;
    f.managerIconic = iconic;
    if (iconic && !wasIconic && f.state != FrameState::Minimized) FrameEvent(EventType::FrameMinimized, f.frame);
    else if (!iconic && wasIconic && f.state == FrameState::Minimized && f.shown)
      FrameEvent(EventType::FrameRestored, f.frame);
    else if (maximized && !f.managerMaximized && f.state != FrameState::Maximized)
      FrameEvent(EventType::FrameMaximized, f.frame);
    else if (!maximized && f.managerMaximized && f.state == FrameState::Maximized)
      FrameEvent(EventType::FrameRestored, f.frame);
    f.managerMaximized = maximized;
  }

  // A pointer event at root pixels: layer screen coordinates with y upwards,
  // kept on the screen as the platform's pointer is. Moves in a row count as
  // the last one.
  void Pointer(EventType type, int rootX, int rootY, USHORT button, const FrameWindow* f) {
    lastRootX_ = rootX;
    lastRootY_ = rootY;
    InputEvent e;
    e.type = type;
    e.x = std::clamp<LONG>(rootX / scale_, 0, metrics_.screenWidth - 1);
    e.y = std::clamp<LONG>(metrics_.screenHeight - 1 - rootY / scale_, 0, metrics_.screenHeight - 1);
    e.button = button;
    e.window = f != nullptr ? f->frame : 0;
    lastPointer_ = POINTL{e.x, e.y};
    if (type == EventType::PointerMove && !pending_.empty() && pending_.back().type == EventType::PointerMove)
      pending_.back() = e;
    else
      pending_.push_back(e);
  }

  void KeyDown(const XKeyEvent& key) {
    InputEvent e;
    if (!TranslateKey(key, &e)) return;
    e.type = EventType::KeyDown;
    keysDown_[key.keycode] = e;
    pending_.push_back(e);
  }

  // A release is the key its press was, whatever the modifiers are now.
  void KeyUp(unsigned keycode) {
    auto it = keysDown_.find(keycode);
    if (it == keysDown_.end()) return;
    InputEvent e = it->second;
    e.type = EventType::KeyUp;
    keysDown_.erase(it);
    pending_.push_back(e);
  }

  // Without detectable auto-repeat the server repeats a held key as a
  // release and a press with the same time stamp; the release is dropped.
  bool RepeatFollows(const XKeyEvent& release) {
    if (XEventsQueued(d_, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(d_, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
  }

  void ReleaseModifiers() {
    std::vector<unsigned> held;
    for (const auto& [keycode, e] : keysDown_) {
      if (SetsModifierFlag(e.virtualKey)) held.push_back(keycode);
    }
    for (unsigned keycode : held) KeyUp(keycode);
  }

  DisplayPtr display_;
  Display* d_;
  Window root_;
  Atoms atoms_;
  DesktopFacts facts_;
  int scale_;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int rootWidth_ = 0, rootHeight_ = 0;
  bool sharedMemory_ = false;
  Metrics metrics_;
  PixelFormat format_;
  PointerShapes pointers_;
  Cursor cursor_ = 0;
  GC gc_ = nullptr;
  std::optional<TrackingOutline> outline_;
  bool grabbed_ = false;
  std::map<HWND, FrameWindow> frames_;
  std::map<Window, HWND> byWindow_;
  std::vector<HWND> stacked_;  // the frames the layer shows, front first
  HWND active_ = 0;   // the layer's active frame
  HWND focused_ = 0;  // the frame whose window has the X keyboard focus
  bool detectableRepeat_ = false;
  bool exposed_ = false;
  std::deque<InputEvent> pending_;
  std::map<unsigned, InputEvent> keysDown_;  // by X key code
  int lastRootX_ = 0, lastRootY_ = 0;
  POINTL lastPointer_{0, 0};
  Time lastTime_ = CurrentTime;
};

}  // namespace

std::unique_ptr<Driver> OpenX11Driver(std::string* error) {
  const std::string name = Setting("DISPLAY");
  if (name.empty()) {
    *error = "PM_DISPLAY x11: DISPLAY is not set";
    return nullptr;
  }
  DisplayPtr display(XOpenDisplay(name.c_str()));
  if (display == nullptr) {
    *error = "PM_DISPLAY x11: cannot open the X display \"" + name + "\"";
    return nullptr;
  }
  InstallXErrorHandlers();
  int scale = 1;
  if (!ChooseScale(display.get(), &scale, error)) return nullptr;
  auto driver = std::make_unique<X11Driver>(std::move(display), scale);
  if (!driver->Check(error)) return nullptr;
  return driver;
}

}  // namespace drv
