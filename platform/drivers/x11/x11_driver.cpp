#include "drivers/x11/x11_driver.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "drivers/x11/desktop_window.h"
#include "drivers/x11/key_translation.h"
#include "drivers/x11/pointer_shapes.h"
#include "drivers/x11/selection_store.h"
#include "drivers/x11/tracking_outline.h"
#include "drivers/x11/window_image.h"

namespace drv {
namespace {

using Clock = std::chrono::steady_clock;

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Without PM_METRICS: at most 1024 x 768, leaving room for the desktop's
// panels and the window's decoration.
Metrics FittingMetrics(Display* display) {
  const int screen = DefaultScreen(display);
  Metrics metrics;
  metrics.screenWidth = std::clamp(DisplayWidth(display, screen) - 64, 64, 1024);
  metrics.screenHeight = std::clamp(DisplayHeight(display, screen) - 96, 64, 768);
  return metrics;
}

// X buttons 1, 2, 3 are the left, middle and right button; the platform's
// button 2 is the right one. Wheel "buttons" give 0.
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

class X11Driver final : public Driver {
 public:
  X11Driver(DisplayPtr display, const Metrics& metrics)
      : display_(std::move(display)), metrics_(metrics), pointers_(display_.get()) {}

  ~X11Driver() override {
    if (desktop_.window == 0) return;
    outline_.reset();
    XFreeGC(display_.get(), gc_);
    XDestroyWindow(display_.get(), desktop_.window);
  }

  // Creates and maps the window; false with the reason in *error.
  bool UseMetrics(const Metrics& metrics, std::string* error) override {
    metrics_ = metrics;
    Display* d = display_.get();
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const int depth = DefaultDepth(d, screen);
    const auto width = static_cast<unsigned>(metrics_.screenWidth);
    const auto height = static_cast<unsigned>(metrics_.screenHeight);
    if (!image_.Create(d, visual, depth, metrics_.screenWidth, metrics_.screenHeight, error)) return false;

    desktop_ = CreateDesktopWindow(d, visual, depth, width, height, kEventMask);
    gc_ = XCreateGC(d, desktop_.window, 0, nullptr);
    outline_.emplace(d, desktop_.window, gc_, &image_, metrics_.screenHeight);

    // A held key repeats as presses without releases (the tiler acts on
    // releases).
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);
    detectableRepeat_ = detectable == True;

    XMapWindow(d, desktop_.window);
    XSync(d, False);
    return true;
  }

  Metrics ScreenMetrics() const override { return metrics_; }

  bool NextEvent(LONG timeoutMs, InputEvent* event) override {
    Display* d = display_.get();
    const Clock::time_point limit =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (int queued = XPending(d); queued > 0; --queued) {
        XEvent e;
        XNextEvent(d, &e);
        Take(e);
      }
      // What an exposure brought back is on the server before any input
      // is acted on.
      if (exposed_) {
        XSync(d, False);
        exposed_ = false;
        continue;
      }
      if (!pending_.empty()) {
        *event = pending_.front();
        pending_.pop_front();
        return true;
      }
      // Events a sync or a look ahead read meanwhile are not on the
      // connection any more: they must not wait for the next one there.
      if (XPending(d) > 0) continue;
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0) return false;
        wait = static_cast<int>(std::min<long long>(left, INT_MAX));
      }
      pollfd connection{ConnectionNumber(d), POLLIN, 0};
      poll(&connection, 1, wait);  // an interrupted wait goes round again
    }
  }

  // What was presented has reached the server when this returns.
  void Present(const RECTL& dirty) override {
    image_.Update(desktop_.window, gc_, dirty);
    outline_->Redraw();
    XSync(display_.get(), False);
  }

  void SetPointerShape(SHORT systemPointer) override {
    XDefineCursor(display_.get(), desktop_.window, pointers_.For(systemPointer));
    XFlush(display_.get());
  }

  // The pointer is moved only while it is over the window (or a button
  // holds it there): the program never takes it from elsewhere on the
  // desktop.
  void SetPointerPosition(LONG x, LONG y) override {
    if (!inside_ && heldButtons_ == 0) return;
    XWarpPointer(display_.get(), None, desktop_.window, 0, 0, 0, 0, static_cast<int>(x),
                 static_cast<int>(metrics_.screenHeight - 1 - y));
    std::erase_if(pending_, [](const InputEvent& e) { return e.type == EventType::PointerMove; });
    XFlush(display_.get());
  }

  // Like a presented picture, the outline has reached the server on return.
  void ShowTrackingRect(const RECTL* screen) override {
    outline_->Show(screen);
    XSync(display_.get(), False);
  }

  // The layer shows the box itself and waits for the user.
  USHORT AnswerMessageBox(PSZ, PSZ, USHORT) override { return 0; }

  const clip::Store& ClipboardStore() const override { return xsel::SelectionStore(); }

 private:
  void Take(const XEvent& e) {
    switch (e.type) {
      case Expose:
        image_.Put(desktop_.window, gc_, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        exposed_ = true;
        if (e.xexpose.count == 0) outline_->Redraw();
        break;
      case MotionNotify:
        Pointer(EventType::PointerMove, e.xmotion.x, e.xmotion.y, 0);
        break;
      case EnterNotify:
        inside_ = true;
        Pointer(EventType::PointerMove, e.xcrossing.x, e.xcrossing.y, 0);
        break;
      case LeaveNotify:
        inside_ = false;
        break;
      case ButtonPress:
      case ButtonRelease: {
        const USHORT button = LayerButton(e.xbutton.button);
        if (button == 0) break;
        const bool down = e.type == ButtonPress;
        heldButtons_ = std::max(0, heldButtons_ + (down ? 1 : -1));
        Pointer(down ? EventType::ButtonDown : EventType::ButtonUp, e.xbutton.x, e.xbutton.y, button);
        break;
      }
      case KeyPress:
        KeyDown(e.xkey);
        break;
      case KeyRelease:
        if (detectableRepeat_ || !RepeatFollows(e.xkey)) KeyUp(e.xkey.keycode);
        break;
      case FocusOut:
        // The releases of keys held now go to another window: the layer
        // must not keep Ctrl, Shift or Alt down.
        if (e.xfocus.detail != NotifyInferior) ReleaseModifiers();
        break;
      case ClientMessage:
        if (e.xclient.message_type == desktop_.wmProtocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == desktop_.wmDeleteWindow) {
          InputEvent close;
          close.type = EventType::Close;
          pending_.push_back(close);
        }
        break;
      default:
        break;
    }
  }

  // A pointer event at window coordinates: screen coordinates with y
  // upwards, kept on the screen as the platform's pointer is. Moves in a row
  // count as the last one.
  void Pointer(EventType type, int x, int y, USHORT button) {
    InputEvent e;
    e.type = type;
    e.x = std::clamp<LONG>(x, 0, metrics_.screenWidth - 1);
    e.y = std::clamp<LONG>(metrics_.screenHeight - 1 - y, 0, metrics_.screenHeight - 1);
    e.button = button;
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
    if (XEventsQueued(display_.get(), QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display_.get(), &next);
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
  Metrics metrics_;
  WindowImage image_;
  PointerShapes pointers_;
  GC gc_ = nullptr;
  std::optional<TrackingOutline> outline_;  // once the window is there
  DesktopWindow desktop_;
  bool detectableRepeat_ = false;
  bool exposed_ = false;
  std::deque<InputEvent> pending_;
  std::map<unsigned, InputEvent> keysDown_;  // by X key code
  bool inside_ = false;
  int heldButtons_ = 0;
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
  Metrics metrics = FittingMetrics(display.get());
  return std::make_unique<X11Driver>(std::move(display), metrics);
}

}  // namespace drv
