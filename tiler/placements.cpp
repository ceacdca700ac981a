/*
 * Turns client-area sizes into frame rectangles by adding the borders and title bar from
 * Tiler.metrics, and applies them to Tiler.frame. The metrics are filled while the window handles
 * WM_CREATE, so a placement computed earlier would have no borders. A change of Tiler.mode needs
 * SetFrameTrackSizes again, because the limits follow the mode at the time of the call.
 */
#include "placements.h"

#include "gallery_grid.h"
#include "platform/win.h"

namespace {

SHORT Short(LONG v) { return static_cast<SHORT>(v); }

}  // namespace

FramePlacement GalleryPlacement(SHORT px, SHORT py) {
  const FrameMetrics& m = Tiler.metrics;
  return FramePlacement{px, py, Short(2 * m.borderX + GalleryWidth),
                        Short(2 * m.borderY + m.titleHeight + GalleryHeight)};
}

FramePlacement FitPlacement(FramePosition position, LONG w, LONG h) {
  const FrameMetrics& m = Tiler.metrics;
  return FramePlacement{position.x, position.y, Short(2 * m.borderX + w),
                        Short(2 * m.borderY + h + m.titleHeight)};
}

// The client covers the whole screen (fullWidth by fullHeight and a title
// bar), or on a screen of several monitors the frame's monitor.
FramePlacement DesktopPlacement() {
  const FrameMetrics& m = Tiler.metrics;
  RECTL monitor{0, 0, m.fullWidth, m.fullHeight + m.titleHeight};
  RECTL own{};
  // A failed query, or an area no smaller either way, leaves the full-screen rectangle.
  if (WinQueryMonitorArea(Tiler.frame, &own) &&
      (own.xRight - own.xLeft < m.fullWidth || own.yTop - own.yBottom < m.fullHeight + m.titleHeight))
    monitor = own;
  // The borders and title bar fall outside the monitor: with a borderX of 4 on a monitor 1024 wide
  // from 0, x is -4 and cx is 1032.
  return FramePlacement{Short(monitor.xLeft - m.borderX), Short(monitor.yBottom - m.borderY),
                        Short(2 * m.borderX + monitor.xRight - monitor.xLeft),
                        Short(2 * m.borderY + monitor.yTop - monitor.yBottom + m.titleHeight)};
}

void SetFrameTo(const FramePlacement& p) {
  WinSetWindowPos(Tiler.frame, HWND_TOP, p.x, p.y, p.cx, p.cy,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void SetFrameTrackSizes() {
  const FramePlacement gallery = GalleryPlacement(0, 0);
  const bool whole = Tiler.mode == Gallery;
  WinSetMinTrackSize(Tiler.frame, whole ? gallery.cx : 0, whole ? gallery.cy : 0);
  WinSetMaxTrackSize(Tiler.frame, whole ? gallery.cx : 0, whole ? gallery.cy : 0);
}
