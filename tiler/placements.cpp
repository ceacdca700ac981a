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

FramePlacement DesktopPlacement() {
  const FrameMetrics& m = Tiler.metrics;
  return FramePlacement{Short(-m.borderX), Short(-m.borderY), Short(2 * m.borderX + m.fullWidth),
                        Short(2 * m.borderY + m.fullHeight + 2 * m.titleHeight)};
}

void SetFrameTo(const FramePlacement& p) {
  WinSetWindowPos(Tiler.frame, HWND_TOP, p.x, p.y, p.cx, p.cy,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void SetFrameMinTrackSize() {
  const FramePlacement gallery = GalleryPlacement(0, 0);
  const bool whole = Tiler.mode == Gallery;
  WinSetMinTrackSize(Tiler.frame, whole ? gallery.cx : 0, whole ? gallery.cy : 0);
}
