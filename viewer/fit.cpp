#include "fit.h"

#include <algorithm>
#include <cstdint>

#include "viewer_state.h"

namespace {

constexpr LONG MinimumAreaWidth = 320;
constexpr LONG MinimumAreaHeight = 240;

// The largest picture area: the work area less the frame's decoration, or
// the whole screen.
POINTL AreaLimit(RECTL* work) {
  if (ViewerState.fullScreen) {
    *work = RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    return POINTL{std::max<LONG>(1, work->xRight), std::max<LONG>(1, work->yTop)};
  }
  if (!WinQueryWorkArea(HWND_DESKTOP, work))
    *work = RECTL{0, 0, ViewerState.screenWidth, ViewerState.screenHeight};
  const LONG decorationWidth = 2 * ViewerState.sizeBorderX;
  const LONG decorationHeight =
      2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight + ViewerState.buttonRowHeight;
  return POINTL{std::max<LONG>(1, work->xRight - work->xLeft - decorationWidth),
                std::max<LONG>(1, work->yTop - work->yBottom - decorationHeight)};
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

PictureView ComputeView(ULONG width, ULONG height, LONG x, LONG y) {
  RECTL work{};
  const POINTL limit = AreaLimit(&work);
  PictureView v{};
  const int64_t w = width, h = height;
  if (ViewerState.ownSize || (w <= limit.x && h <= limit.y)) {
    v.drawWidth = static_cast<LONG>(w);
    v.drawHeight = static_cast<LONG>(h);
  } else if (w * limit.y <= h * limit.x) {  // the height limits
    v.drawHeight = limit.y;
    v.drawWidth = static_cast<LONG>(std::max<int64_t>(1, w * limit.y / h));
  } else {
    v.drawWidth = limit.x;
    v.drawHeight = static_cast<LONG>(std::max<int64_t>(1, h * limit.x / w));
  }

  if (ViewerState.fullScreen) {
    v.areaWidth = limit.x;
    v.areaHeight = limit.y;
  } else {
    v.areaWidth = std::min(std::max(v.drawWidth, MinimumAreaWidth), limit.x);
    v.areaHeight = std::min(std::max(v.drawHeight, MinimumAreaHeight), limit.y);
  }
  v.left = Corner(v.drawWidth, v.areaWidth, &ViewerState.viewX);
  v.bottom = Corner(v.drawHeight, v.areaHeight, &ViewerState.viewY);

  if (ViewerState.fullScreen) {
    // The frame around a client that is exactly the screen.
    v.frame.x = -ViewerState.sizeBorderX;
    v.frame.y = -ViewerState.sizeBorderY;
    v.frame.cx = limit.x + 2 * ViewerState.sizeBorderX;
    v.frame.cy = limit.y + 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight;
  } else {
    v.frame.cx = v.areaWidth + 2 * ViewerState.sizeBorderX;
    v.frame.cy = v.areaHeight + 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight +
                 ViewerState.buttonRowHeight;
    v.frame.x = KeepInside(x, v.frame.cx, work.xLeft, work.xRight, ViewerState.sizeBorderX);
    v.frame.y = KeepInside(y, v.frame.cy, work.yBottom, work.yTop, ViewerState.sizeBorderY);
  }
  return v;
}

void CentreOwnSizeView(ULONG width, ULONG height, LONG x, LONG y) {
  const PictureView view = ComputeView(width, height, x, y);
  ViewerState.viewX = (static_cast<LONG>(width) - view.areaWidth) / 2;
  ViewerState.viewY = (static_cast<LONG>(height) - view.areaHeight) / 2;
}
