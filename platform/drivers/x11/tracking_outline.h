// WinTrackRect's outline over the real screen: four thin override-redirect
// windows of the root, one an edge, black with a white line inside so that
// it shows over any picture. The screen's own pixels are never read or
// written, so it works the same under a compositor.
#pragma once

#include <X11/Xlib.h>

#include <array>

namespace drv {

class TrackingOutline {
 public:
  explicit TrackingOutline(Display* display);
  ~TrackingOutline();
  TrackingOutline(const TrackingOutline&) = delete;
  TrackingOutline& operator=(const TrackingOutline&) = delete;

  // Shows the outline of a rectangle in root pixels (left, top, width,
  // height) in place of the one shown before.
  void Show(int x, int y, int width, int height);
  void Hide();
  bool Shown() const { return shown_; }

 private:
  Display* display_;
  std::array<Window, 4> edges_{};
  bool shown_ = false;
};

}  // namespace drv
