/*
 * Draws a rectangle's outline with four windows made once and then only moved, resized, mapped and
 * unmapped. Show places all four before mapping them, so none appears at its old place, and shown_
 * spares later calls the mapping until Hide. The requests stay in Xlib's queue until the caller
 * flushes or syncs.
 */
#include "drivers/x11/tracking_outline.h"

#include <algorithm>

namespace drv {
namespace {

constexpr int kThickness = 3;  // one white line inside two black ones

}  // namespace

TrackingOutline::TrackingOutline(Display* display) : display_(display) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = WhitePixel(display, screen);
  attributes.save_under = True;
  for (Window& edge : edges_) {
    edge = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 1, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWSaveUnder,
                         &attributes);
  }
}

TrackingOutline::~TrackingOutline() {
  for (Window edge : edges_) XDestroyWindow(display_, edge);
}

void TrackingOutline::Show(int x, int y, int width, int height) {
  // Half the shorter side limits the thickness, with 1 the least: a 100 by 4 rectangle gives
  // min(3, 50, 2) = 2.
  const int t = std::max(1, std::min({kThickness, width / 2, height / 2}));
  // Each edge window has a one-pixel white border round its black inside.
  const int strips[4][4] = {{x, y, width, t},
                            {x, y + height - t, width, t},
                            {x, y + t, t, std::max(1, height - 2 * t)},
                            {x + width - t, y + t, t, std::max(1, height - 2 * t)}};
  for (int i = 0; i < 4; ++i) {
    // X counts the border outside a window's size, so a strip of 3 asks for 1; a size of 0 would
    // be a BadValue error.
    XMoveResizeWindow(display_, edges_[i], strips[i][0], strips[i][1],
                      static_cast<unsigned>(std::max(1, strips[i][2] - 2)),
                      static_cast<unsigned>(std::max(1, strips[i][3] - 2)));
  }
  if (!shown_) {
    for (Window edge : edges_) XMapRaised(display_, edge);
  }
  shown_ = true;
}

void TrackingOutline::Hide() {
  if (!shown_) return;
  for (Window edge : edges_) XUnmapWindow(display_, edge);
  shown_ = false;
}

}  // namespace drv
