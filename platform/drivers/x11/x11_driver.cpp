#include "drivers/x11/x11_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "drivers/x11/event_translation.h"
#include "drivers/x11/frame_image.h"
#include "drivers/x11/full_screen.h"
#include "drivers/x11/manager_maximize.h"
#include "drivers/x11/pointer_shapes.h"
#include "drivers/x11/presenting.h"
#include "drivers/x11/selection/selection_store.h"
#include "drivers/x11/tracking_outline.h"
#include "drivers/x11/x11_display.h"
#include "drivers/x11/work_areas.h"
#include "drivers/x11/x_errors.h"
#include "platform/win.h"
#include "platform/settings.h"

namespace drv {
namespace {

using Clock = std::chrono::steady_clock;

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

constexpr long kFrameEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// _NET_WM_MOVERESIZE's move.
constexpr long kMoveResizeMove = 8;

// The _NET_WM_MOVERESIZE direction for the edges a border drag moves.
long MoveResizeDirection(USHORT edges) {
  const bool left = edges & TF_LEFT, right = edges & TF_RIGHT, top = edges & TF_TOP, bottom = edges & TF_BOTTOM;
  if (left && right && top && bottom) return kMoveResizeMove;
  if (top) return left ? 0 : right ? 2 : 1;
  if (bottom) return right ? 4 : left ? 6 : 5;
  return right ? 3 : 7;
}

// The driver's slots, filled on the display's record.
class X11Driver final : public Driver {
 public:
  X11Driver(DisplayPtr display, int scale) : display_(std::move(display)), x_(display_.get(), scale), pointers_(x_.d) {
    const int screen = DefaultScreen(x_.d);
    visual_ = DefaultVisual(x_.d, screen);
    depth_ = DefaultDepth(x_.d, screen);
    metrics_.screenWidth = x_.geometry.FullWidth();
    metrics_.screenHeight = x_.geometry.FullHeight();
    // Asked now, taken by QueryPointerPosition: its answer comes with the
    // others'.
    pointerAsked_ = xcb_query_pointer(XGetXCBConnection(x_.d), static_cast<xcb_window_t>(x_.root));
    segments_ = OfferedSegments(x_.d);
    // The work area follows the manager's changes, and the struts of the
    // windows on the root.
    XSelectInput(x_.d, x_.root, PropertyChangeMask | SubstructureNotifyMask);
    std::vector<Window> watched;
    x_.workAreaFacts = ReadWorkAreaFacts(x_.d, x_.atoms, &watched);
    for (const Window window : watched) x_.WatchStruts(window);
    xsel::WatchProgramInput(x_.d);
  }

  ~X11Driver() override {
    if (pointerAsked_) xcb_discard_reply(XGetXCBConnection(x_.d), pointerAsked_->sequence);
    xsel::WatchProgramInput(nullptr);
    outline_.reset();
    for (auto& [hwnd, f] : x_.frames) {
      f.image.reset();
      XDestroyWindow(x_.d, f.window);
    }
    if (x_.gc != nullptr) XFreeGC(x_.d, x_.gc);
  }

  bool Check(std::string* error) { return format_.Set(x_.d, visual_, depth_, error); }

  Metrics ScreenMetrics() const override {
    Metrics m = metrics_;
    m.workArea = x_.geometry.InnerFromRoot(WorkFacts().managers);
    return m;
  }

  // Each monitor's work area: its part of the manager's, else the monitor
  // less the struts on it.
  std::vector<Monitor> Monitors() const override {
    const WorkAreaFacts& facts = WorkFacts();
    std::vector<Monitor> monitors;
    for (const RootRect& m : x_.monitors) {
      const RootRect work =
          facts.told ? OnMonitor(m, facts.managers)
                     : MonitorLessStruts(m, facts.struts, x_.geometry.RootWidth(), x_.geometry.RootHeight());
      monitors.push_back(Monitor{x_.geometry.InnerFromRoot(m), x_.geometry.InnerFromRoot(work)});
    }
    return monitors;
  }

  bool UseMetrics(const Metrics& metrics, std::string*) override {
    metrics_ = metrics;
    x_.geometry.SetScreen(metrics.screenWidth, metrics.screenHeight);
    x_.gc = XCreateGC(x_.d, x_.root, 0, nullptr);
    outline_.emplace(x_.d);
    // A held key repeats as presses without releases (the tiler acts on
    // releases).
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(x_.d, True, &detectable);
    x_.detectableRepeat = detectable == True;
    return true;
  }

  bool NextEvent(LONG timeoutMs, InputEvent* event) override {
    const Clock::time_point limit =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (int queued = XPending(x_.d); queued > 0; --queued) {
        XEvent e;
        XNextEvent(x_.d, &e);
        TranslateEvent(x_, e);
      }
      // What an exposure brought back is on the server before any input is
      // acted on.
      if (x_.exposed) {
        x_.exposed = false;
        x_.Settle();
        continue;
      }
      if (!x_.pending.empty()) {
        *event = x_.pending.front();
        x_.pending.pop_front();
        return true;
      }
      XFlush(x_.d);
      // Events a look ahead read meanwhile are not on the connection any
      // more: they must not wait for the next one there.
      if (XPending(x_.d) > 0) continue;
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0) return false;
        wait = static_cast<int>(std::min<long long>(left, INT_MAX));
      }
      if (!shapeShown_ && AnyFrameMapped()) {
        ShowPointerShape();  // its round trips may read events ahead
        continue;
      }
      if (x_.movesDue != Clock::time_point::max()) {
        const auto due = std::chrono::ceil<std::chrono::milliseconds>(x_.movesDue - Clock::now()).count();
        if (due <= 0) {
          FollowUnansweredMoves(x_);  // its round trips may read events ahead
          continue;
        }
        wait = wait < 0 ? static_cast<int>(due) : std::min(wait, static_cast<int>(due));
      }
      pollfd connection{ConnectionNumber(x_.d), POLLIN, 0};
      poll(&connection, 1, wait);  // an interrupted wait goes round again
    }
  }

  void Present(const RECTL& dirty) override { PresentFrames(x_, dirty); }
  bool ShowsDesktop() const override { return false; }

  void StackFrames(const std::vector<HWND>& frontFirst) override { x_.stacked = frontFirst; }

  // The cursor is made (which reads the cursor theme) only once a frame is
  // on the screen: a pointer set before, as the wait pointer of the first
  // load, waits until the loop next waits with a frame mapped.
  void SetPointerShape(SHORT systemPointer) override {
    shape_ = systemPointer;
    shapeShown_ = false;
    if (grabbed_ || AnyFrameMapped()) ShowPointerShape();
  }

  void ShowPointerShape() {
    shapeShown_ = true;
    cursor_ = pointers_.For(shape_);
    for (auto& [hwnd, f] : x_.frames) XDefineCursor(x_.d, f.window, cursor_);
    if (grabbed_) XChangeActivePointerGrab(x_.d, kGrabEvents, cursor_, CurrentTime);
    XFlush(x_.d);
  }

  bool AnyFrameMapped() const {
    for (const auto& [hwnd, f] : x_.frames)
      if (f.mapped) return true;
    return false;
  }

  // The pointer is put on a point of the layer's screen only where that is
  // on the X screen.
  void SetPointerPosition(LONG x, LONG y) override {
    int rootX = 0, rootY = 0;
    if (!x_.geometry.PelToRoot(x, y, &rootX, &rootY)) return;
    XWarpPointer(x_.d, None, x_.root, 0, 0, 0, 0, rootX, rootY);
    std::erase_if(x_.pending, [](const InputEvent& e) { return e.type == EventType::PointerMove; });
    XSync(x_.d, False);
  }

  // The pointer is the user's: the layer starts from where it is.
  bool QueryPointerPosition(POINTL* at) override {
    xcb_connection_t* connection = XGetXCBConnection(x_.d);
    if (!pointerAsked_) pointerAsked_ = xcb_query_pointer(connection, static_cast<xcb_window_t>(x_.root));
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, *pointerAsked_, nullptr);
    pointerAsked_.reset();
    if (reply != nullptr && reply->same_screen) {
      x_.lastRootX = reply->root_x;
      x_.lastRootY = reply->root_y;
      *at = x_.lastPointer = x_.geometry.PelAt(x_.lastRootX, x_.lastRootY);
    }
    std::free(reply);
    return true;
  }

  // The outline is a few windows over the screen; the pointer is the
  // program's while it shows, so the drag goes on over other windows.
  void ShowTrackingRect(const RECTL* screen) override {
    if (screen == nullptr) {
      outline_->Hide();
      if (grabbed_) XUngrabPointer(x_.d, CurrentTime);
      grabbed_ = false;
      XFlush(x_.d);
      return;
    }
    const RootRect r = x_.geometry.ToRoot(*screen);
    outline_->Show(r.x, r.y, r.width, r.height);
    if (!grabbed_) {
      if (!shapeShown_) ShowPointerShape();
      grabbed_ = XGrabPointer(x_.d, x_.root, False, kGrabEvents, GrabModeAsync, GrabModeAsync, None, cursor_,
                              CurrentTime) == GrabSuccess;
    }
    XSync(x_.d, False);
  }

  void FrameCreated(const FrameInfo& info) override {
    TopLevelWindow& f = x_.frames[info.frame];
    f.frame = info.frame;
    Window owner = 0;
    if (auto it = x_.frames.find(info.owner); it != x_.frames.end() && info.owner != 0) owner = it->second.window;
    CreateTopLevelWindow(x_.d, visual_, depth_, kFrameEvents, x_.atoms, info, owner, &f);
    f.image = std::make_unique<FrameImage>(x_.d, visual_, depth_, &format_, segments_);
    x_.byWindow[f.window] = info.frame;
    if (cursor_ != 0) XDefineCursor(x_.d, f.window, cursor_);
  }

  void FramePlaced(HWND hwnd, const RECTL& place, FrameState state) override {
    auto it = x_.frames.find(hwnd);
    if (it == x_.frames.end()) return;
    TopLevelWindow& f = it->second;
    const FrameState before = f.state;
    f.place = place;
    f.state = state;
    f.image->Show(ShownPart(x_, f), x_.geometry.Scale());
    if (state == FrameState::Minimized) {
      if (before != FrameState::Minimized && f.shown) Iconify(f);
      return;
    }
    if (before == FrameState::Minimized && f.shown) XMapWindow(x_.d, f.window);
    if (state == FrameState::FullScreen) {
      if (before != FrameState::FullScreen) EnterFullScreen(x_, f);
      return;
    }
    if (before == FrameState::FullScreen) LeaveFullScreen(x_, f);
    const RootRect root = x_.geometry.ToRoot(place);
    if (ManagerPlacesMaximized(x_, f, before, state, root)) return;
    x_.Ask(f, root);
  }

  void FrameSizeLimits(HWND hwnd, const SIZEL& least, const SIZEL& most) override {
    auto it = x_.frames.find(hwnd);
    if (it == x_.frames.end()) return;
    const int scale = x_.geometry.Scale();
    auto side = [&](LONG v) { return v >= kNoSizeLimit ? 0 : static_cast<int>(v) * scale; };
    SetSizeLimitHints(x_.d, it->second.window, static_cast<int>(least.cx) * scale, static_cast<int>(least.cy) * scale,
                      side(most.cx), side(most.cy));
  }

  void FrameShown(HWND hwnd, bool show) override {
    auto it = x_.frames.find(hwnd);
    if (it == x_.frames.end() || it->second.shown == show) return;
    TopLevelWindow& f = it->second;
    f.shown = show;
    if (!show) {
      XWithdrawWindow(x_.d, f.window, DefaultScreen(x_.d));
      f.mapped = false;
    } else if (f.state != FrameState::Minimized) {
      XMapRaised(x_.d, f.window);
      // Where no manager holds the map back the window shows at once: its
      // pixels go with the map rather than after its exposure, on no
      // background (a 12 MP window's black fill took the server 1.8 ms);
      // black from then on, under what a resize uncovers.
      f.image->PutWhole(f.window, x_.gc);
      XSetWindowBackground(x_.d, f.window, BlackPixel(x_.d, DefaultScreen(x_.d)));
    }
    XFlush(x_.d);
  }

  void FrameTitled(HWND hwnd, const std::string& text) override {
    if (auto it = x_.frames.find(hwnd); it != x_.frames.end()) SetFrameTitle(x_.d, x_.atoms, it->second.window, text);
  }

  void FrameActivated(HWND hwnd) override {
    x_.active = hwnd;
    if (x_.focused != hwnd) x_.Focus(hwnd);
  }

  void FrameDestroyed(HWND hwnd) override {
    auto it = x_.frames.find(hwnd);
    if (it == x_.frames.end()) return;
    it->second.image.reset();
    XDestroyWindow(x_.d, it->second.window);
    x_.byWindow.erase(it->second.window);
    x_.frames.erase(it);
    std::erase(x_.stacked, hwnd);
    if (x_.focused == hwnd) x_.focused = 0;
    XFlush(x_.d);
  }

  // The manager moves and sizes the window itself, as it does every other
  // program's, where it offers that; the release of the button is then the
  // manager's, so the layer gets one of its own. A button released before
  // the press was taken (a quick click, the first of a double-click on the
  // title bar) ends no drag: asked then, a manager would start a move that
  // follows the pointer without the button and takes the next click. The
  // release is on its way to the layer.
  bool HandOverFrameDrag(HWND hwnd, USHORT edges, LONG x, LONG y) override {
    auto it = x_.frames.find(hwnd);
    if (it == x_.frames.end() || !it->second.mapped || !x_.facts.Supports(x_.atoms.netWmMoveresize)) return false;
    if (!ButtonOneHeld()) return true;
    int rootX = 0, rootY = 0;
    if (!x_.geometry.PelToRoot(x, y, &rootX, &rootY)) rootX = x_.lastRootX, rootY = x_.lastRootY;
    XUngrabPointer(x_.d, CurrentTime);
    x_.manager.MoveResize(it->second.window, rootX, rootY, MoveResizeDirection(edges));
    XFlush(x_.d);
    InputEvent up;
    up.type = EventType::ButtonUp;
    up.button = 1;
    up.x = x_.lastPointer.x;
    up.y = x_.lastPointer.y;
    x_.pending.push_front(up);
    return true;
  }

  const clip::Store& ClipboardStore() const override { return xsel::SelectionStore(); }

 private:
  bool ButtonOneHeld() {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    return XQueryPointer(x_.d, x_.root, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) &&
           (buttons & Button1Mask) != 0;
  }

  // The work area facts as last read, read again after a change.
  const WorkAreaFacts& WorkFacts() const {
    if (!x_.workAreaFacts) x_.workAreaFacts = ReadWorkAreaFacts(x_.d, x_.atoms, nullptr);
    return *x_.workAreaFacts;
  }

  void Iconify(TopLevelWindow& f) {
    if (x_.facts.windowManager)
      XIconifyWindow(x_.d, f.window, DefaultScreen(x_.d));
    else
      XUnmapWindow(x_.d, f.window);
  }

  DisplayPtr display_;
  X11Display x_;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  SegmentKind segments_ = SegmentKind::Plain;
  Metrics metrics_;
  PixelFormat format_;
  PointerShapes pointers_;
  Cursor cursor_ = 0;
  SHORT shape_ = SPTR_ARROW;  // the pointer the program set
  bool shapeShown_ = true;    // cursor_ is shape_'s
  std::optional<TrackingOutline> outline_;
  std::optional<xcb_query_pointer_cookie_t> pointerAsked_;
  bool grabbed_ = false;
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
    *error = std::string("PM_DISPLAY x11: cannot open the X display \"") + name + "\"";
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
