#include "fit.h"

#include <algorithm>
#include <cstdint>

#include "viewer_state.h"

namespace {

constexpr LONG MinimumAreaWidth = 320;
constexpr LONG MinimumAreaHeight = 240;

LONG DecorationWidth() { return 2 * ViewerState.sizeBorderX; }
LONG DecorationHeight() {
  return 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight + ViewerState.buttonRowHeight;
}

// The largest picture area: the work area less the frame's decoration, the
// area of the size the frame was given, or the whole of the frame's monitor.
POINTL AreaLimit(const SWP& frame, RECTL* work) {
  if (ViewerState.fullScreen) {
    if (!WinQueryMonitorArea(ViewerState.frame, work))
      *work = RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    return POINTL{std::max<LONG>(1, work->xRight - work->xLeft), std::max<LONG>(1, work->yTop - work->yBottom)};
  }
  if (ViewerState.givenSize) {
    const SIZEL least = SmallestFrame();
    return POINTL{std::max<LONG>(frame.cx, least.cx) - DecorationWidth(),
                  std::max<LONG>(frame.cy, least.cy) - DecorationHeight()};
  }
  if (!WinQueryWorkArea(ViewerState.frame, work))
    *work = RECTL{0, 0, ViewerState.screenWidth, ViewerState.screenHeight};
  return POINTL{std::max<LONG>(1, work->xRight - work->xLeft - DecorationWidth()),
                std::max<LONG>(1, work->yTop - work->yBottom - DecorationHeight())};
}

// The size the picture is drawn at within the limit: its own size, or
// shrunk keeping its proportions.
POINTL DrawSize(ULONG width, ULONG height, const POINTL& limit) {
  const int64_t w = width, h = height;
  if (ViewerState.ownSize || (w <= limit.x && h <= limit.y))
    return POINTL{static_cast<LONG>(w), static_cast<LONG>(h)};
  if (w * limit.y <= h * limit.x)  // the height limits
    return POINTL{static_cast<LONG>(std::max<int64_t>(1, w * limit.y / h)), limit.y};
  return POINTL{limit.x, static_cast<LONG>(std::max<int64_t>(1, h * limit.x / w))};
}

// The one axis's corner of the drawn picture in the area: centred when it
// fits, else the own-size view's offset, held to the picture.
LONG Corner(LONG drawn, LONG area, LONG* view) {
  if (drawn <= area) {
    *view = 0;
    return (area - drawn) / 2;
  }
  *view = std::clamp<LONG>(*view, 0, drawn - area);
  return -*view;
}

// The frame's start along an axis, moved only as far as it takes to keep
// the frame in [low, high); a frame whose sizing border sticks out below or
// left, as a maximised frame's does, stays so.
LONG KeepInside(LONG at, LONG size, LONG low, LONG high, LONG border) {
  return std::max(low - border, std::min(at, high - size));
}

}  // namespace

SIZEL SmallestFrame() {
  return SIZEL{MinimumAreaWidth + DecorationWidth(), MinimumAreaHeight + DecorationHeight()};
}

PictureView ComputeView(ULONG width, ULONG height, const SWP& frame) {
  RECTL work{};
  const POINTL limit = AreaLimit(frame, &work);
  PictureView v{};
  const POINTL drawn = DrawSize(width, height, limit);
  v.drawWidth = drawn.x;
  v.drawHeight = drawn.y;

  if (ViewerState.fullScreen || ViewerState.givenSize) {
    v.areaWidth = limit.x;
    v.areaHeight = limit.y;
  } else {
    v.areaWidth = std::min(std::max(v.drawWidth, MinimumAreaWidth), limit.x);
    v.areaHeight = std::min(std::max(v.drawHeight, MinimumAreaHeight), limit.y);
  }
  v.left = Corner(v.drawWidth, v.areaWidth, &ViewerState.viewX);
  v.bottom = Corner(v.drawHeight, v.areaHeight, &ViewerState.viewY);

  if (ViewerState.fullScreen) {
    // The frame around a client that is exactly the monitor.
    v.frame.x = work.xLeft - ViewerState.sizeBorderX;
    v.frame.y = work.yBottom - ViewerState.sizeBorderY;
    v.frame.cx = limit.x + 2 * ViewerState.sizeBorderX;
    v.frame.cy = limit.y + 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight;
    return v;
  }
  v.frame.cx = v.areaWidth + DecorationWidth();
  v.frame.cy = v.areaHeight + DecorationHeight();
  if (ViewerState.givenSize) {
    // Where it was put: the user or the desktop placed it; grown to the
    // smallest frame, its title bar stays where it was.
    v.frame.x = frame.x;
    v.frame.y = frame.y + frame.cy - v.frame.cy;
  } else if (v.frame.cx == frame.cx && v.frame.cy == frame.cy) {
    // The size stays: so does the place, wherever the user or the desktop
    // moved the frame.
    v.frame.x = frame.x;
    v.frame.y = frame.y;
  } else {
    v.frame.x = KeepInside(frame.x, v.frame.cx, work.xLeft, work.xRight, ViewerState.sizeBorderX);
    v.frame.y = KeepInside(frame.y, v.frame.cy, work.yBottom, work.yTop, ViewerState.sizeBorderY);
  }
  return v;
}

POINTL LargestPictureArea() {
  SWP frame{};
  WinQueryWindowPos(ViewerState.frame, &frame);
  RECTL work{};
  return AreaLimit(frame, &work);
}

void CentreOwnSizeView(ULONG width, ULONG height, const SWP& frame) {
  const PictureView view = ComputeView(width, height, frame);
  ViewerState.viewX = (static_cast<LONG>(width) - view.areaWidth) / 2;
  ViewerState.viewY = (static_cast<LONG>(height) - view.areaHeight) / 2;
}
