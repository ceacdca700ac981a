#include "drivers/x11/tracking_outline.h"

#include <algorithm>

namespace drv {
namespace {

constexpr int kThickness = 2;

}  // namespace

TrackingOutline::TrackingOutline(Display* display, Window window, GC gc, WindowImage* image, LONG screenHeight)
    : display_(display), window_(window), gc_(gc), image_(image), screenHeight_(screenHeight) {
  XGCValues values{};
  values.function = GXxor;
  values.foreground = image->ColourBits();
  xorGc_ = XCreateGC(display, window, GCFunction | GCForeground, &values);
}

TrackingOutline::~TrackingOutline() { XFreeGC(display_, xorGc_); }

void TrackingOutline::Show(const RECTL* screen) {
  if (shown_) Erase();
  shown_.reset();
  if (screen == nullptr) return;
  shown_ = *screen;
  Redraw();
}

void TrackingOutline::Redraw() {
  if (!shown_) return;
  Erase();
  for (const Strip& s : Strips()) {
    if (s.width > 0 && s.height > 0)
      XFillRectangle(display_, window_, xorGc_, s.x, s.y, static_cast<unsigned>(s.width),
                     static_cast<unsigned>(s.height));
  }
}

std::array<TrackingOutline::Strip, 4> TrackingOutline::Strips() const {
  const RECTL& r = *shown_;
  const int x = static_cast<int>(r.xLeft), y = static_cast<int>(screenHeight_ - r.yTop);
  const int w = static_cast<int>(r.xRight - r.xLeft), h = static_cast<int>(r.yTop - r.yBottom);
  const int t = std::max(1, std::min({kThickness, w / 2, h / 2}));
  return {Strip{x, y, w, t}, Strip{x, y + h - t, w, t}, Strip{x, y + t, t, h - 2 * t},
          Strip{x + w - t, y + t, t, h - 2 * t}};
}

// The window where the outline is, as it is without the outline.
void TrackingOutline::Erase() {
  for (const Strip& s : Strips()) image_->Put(window_, gc_, s.x, s.y, s.width, s.height);
}

}  // namespace drv
