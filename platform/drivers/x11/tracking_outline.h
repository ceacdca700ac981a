// WinTrackRect's outline over the X window: two pels wide, inverting what
// is under it so that it shows on any picture, and taken away by putting
// the window's image back where it was.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <optional>

#include "drivers/x11/window_image.h"
#include "platform/types.h"

namespace drv {

class TrackingOutline {
 public:
  // gc puts the image; the outline draws with a GC of its own.
  TrackingOutline(Display* display, Window window, GC gc, WindowImage* image, LONG screenHeight);
  ~TrackingOutline();
  TrackingOutline(const TrackingOutline&) = delete;
  TrackingOutline& operator=(const TrackingOutline&) = delete;

  // Shows the outline of a rectangle (screen coordinates, exclusive right
  // and top) in place of the one shown before; nullptr takes it away.
  void Show(const RECTL* screen);
  // Draws the outline again after the image was put over it.
  void Redraw();

 private:
  struct Strip {
    int x, y, width, height;
  };
  // The four edges in window coordinates.
  std::array<Strip, 4> Strips() const;
  void Erase();

  Display* display_;
  Window window_;
  GC gc_;
  GC xorGc_;
  WindowImage* image_;
  LONG screenHeight_;
  std::optional<RECTL> shown_;
};

}  // namespace drv
