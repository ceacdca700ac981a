/*
 * Reports the desktop's frames to the driver and limits where they may lie. Creation is reported
 * first, then place, title and size limits; later changes go out through the single Announce
 * functions, which skip windows that are not desktop frames. What the driver shows is remembered
 * in shownByDriver, so showing is reported only when it changes. The place functions work on whole
 * frames in screen coordinates with y upwards, and take border and title height from the frame's
 * flags.
 */
#include "windows/desktop_frames.h"

#include <algorithm>

#include "windows/frame.h"
#include "windows/host_text.h"
#include "windows/monitors.h"
#include "windows/window_tree.h"

namespace win {
namespace {

// Searches the window and its descendants; a window that is not showing ends the search for its
// whole branch. An invalid window with nothing visible on the screen does not count, so it cannot
// hold back its frame in AnnounceShowing.
bool NeedsPainting(const Window* w) {
  if (!IsShowing(w)) return false;
  if (w->invalid && !IsEmpty(VisibleScreenRect(w))) return true;
  for (HWND child : w->children) {
    if (NeedsPainting(Find(child))) return true;
  }
  return false;
}

// The flags are tested before the geometry, and minimized first: a frame with both flags set is
// reported as minimized.
drv::FrameState StateOf(const Window* frame) {
  if (frame->minimized) return drv::FrameState::Minimized;
  if (frame->maximized) return drv::FrameState::Maximized;
  if (CoversMonitor(frame, frame->x, frame->y, frame->cx, frame->cy)) return drv::FrameState::FullScreen;
  return drv::FrameState::Normal;
}

}  // namespace

bool IsDesktopFrame(const Window* w) { return IsFrame(w) && w->parent == HWND_DESKTOP; }

// All four client edges must match a monitor exactly. With border 4 and title 20, a frame at (-4,
// -4) of 1032 by 796 has its client at 0, 0, 1024, 768 and so covers a monitor of that area.
bool CoversMonitor(const Window* frame, LONG x, LONG y, LONG cx, LONG cy) {
  const LONG b = FrameBorder(frame), t = FrameTitleHeight(frame);
  const RECTL client{x + b, y + b, x + cx - b, y + cy - b - t};
  return std::any_of(Core().monitors.begin(), Core().monitors.end(), [&](const drv::Monitor& m) {
    return m.area.xLeft == client.xLeft && m.area.yBottom == client.yBottom && m.area.xRight == client.xRight &&
           m.area.yTop == client.yTop;
  });
}

RECTL WorkArea(const Window* frame, const RECTL& place) { return FrameMonitor(frame, place).work; }

RECTL WorkAreaAndBorder(const Window* frame, const RECTL& place) {
  const LONG b = FrameBorder(frame);
  const RECTL area = WorkArea(frame, place);
  return RECTL{area.xLeft - b, area.yBottom - b, area.xRight + b, area.yTop + b};
}

void KeepInWorkArea(const Window* frame, LONG* x, LONG* y, LONG* cx, LONG* cy) {
  if (!IsDesktopFrame(frame) || Core().placedByDesktop || CoversMonitor(frame, *x, *y, *cx, *cy)) return;
  // Where the frame is already (a place the desktop gave it) it stays.
  if (*x == frame->x && *y == frame->y && *cx == frame->cx && *cy == frame->cy) return;
  // The monitor is looked up by the place asked for, not by the frame's present one.
  const RECTL work = WorkAreaAndBorder(frame, RECTL{*x, *y, *x + *cx, *y + *cy});
  // A size below the least is raised, but no further than the work area's own size.
  const SIZEL least = LeastFrameSize(frame);
  *cx = std::max(*cx, std::min(least.cx, work.xRight - work.xLeft));
  *cy = std::max(*cy, std::min(least.cy, work.yTop - work.yBottom));
  // A frame that fits stays within the work area. A larger one (a content
  // of a fixed size the work area cannot hold) keeps its size: across it
  // covers the whole work area, so moving it brings every part into view;
  // upwards its title bar stays at the top of the work area.
  if (*cx <= work.xRight - work.xLeft) *x = std::clamp(*x, work.xLeft, work.xRight - *cx);
  else *x = std::clamp(*x, work.xRight - *cx, work.xLeft);
  // std::clamp needs its lower bound not above its upper one, hence the size test first. A frame
  // 900 high on an area from 0 to 768 gets y = 768 - 900 = -132 and hangs over at the bottom.
  if (*cy <= work.yTop - work.yBottom) *y = std::clamp(*y, work.yBottom, work.yTop - *cy);
  else *y = work.yTop - *cy;
}

void CutToWorkArea(const Window* frame, RECTL* place) {
  if (frame->maximized || frame->minimized ||
      CoversMonitor(frame, place->xLeft, place->yBottom, place->xRight - place->xLeft, place->yTop - place->yBottom))
    return;
  const RECTL work = WorkAreaAndBorder(frame, *place);
  if (place->xRight - place->xLeft > work.xRight - work.xLeft || place->yTop - place->yBottom > work.yTop - work.yBottom)
    return;
  // Never below the least size its program takes (the tiler's gallery
  // frame has one size only).
  const SIZEL least = MinTrackSize(frame);
  const RECTL cut{std::max(place->xLeft, work.xLeft), std::max(place->yBottom, work.yBottom),
                  std::min(place->xRight, work.xRight), std::min(place->yTop, work.yTop)};
  // The cut is taken on both axes or not at all. A frame from 900 to 1100 on an area ending at
  // 1024 would become 124 wide; with a least width of 150 it keeps its whole place.
  if (cut.xRight - cut.xLeft >= least.cx && cut.yTop - cut.yBottom >= least.cy) *place = cut;
}

void AnnounceCreated(const Window* frame, HWND owner, FrameRole role) {
  if (!IsDesktopFrame(frame)) return;
  drv::FrameInfo info;
  info.frame = frame->handle;
  const Window* ownerFrame = TopLevelFrame(Find(owner));
  info.owner = ownerFrame != nullptr ? ownerFrame->handle : 0;
  info.messageBox = role == FrameRole::MessageBox;
  info.popupMenu = role == FrameRole::PopupMenu;
  info.sizeable = (frame->frameFlags & FCF_SIZEBORDER) != 0;
  // The driver must hear of the frame before the calls below, which name it by its handle.
  Core().driver->FrameCreated(info);
  AnnouncePlace(const_cast<Window*>(frame));
  AnnounceTitle(frame);
  AnnounceSizeLimits(frame);
}

void AnnouncePlace(Window* frame) {
  if (!IsDesktopFrame(frame)) return;
  const RECTL place{frame->x, frame->y, frame->x + frame->cx, frame->y + frame->cy};
  Core().driver->FramePlaced(frame->handle, place, StateOf(frame));
}

void AnnounceSizeLimits(const Window* frame) {
  if (IsDesktopFrame(frame)) Core().driver->FrameSizeLimits(frame->handle, MinTrackSize(frame), MaxTrackSize(frame));
}

void AnnounceTitle(const Window* frame) {
  if (!IsDesktopFrame(frame)) return;
  // A host title is UTF-8 already and passes unchanged; other text is converted from Latin-1.
  Core().driver->FrameTitled(frame->handle, frame->hostTitle.empty() ? Utf8OfLatin1(frame->text) : frame->hostTitle);
}

void AnnounceActive(const Window* frame) {
  if (IsDesktopFrame(frame) && frame->shownByDriver) Core().driver->FrameActivated(frame->handle);
}

void AnnounceDestroyed(Window* frame) {
  if (IsDesktopFrame(frame)) Core().driver->FrameDestroyed(frame->handle);
}

void AnnounceStacking() {
  std::vector<HWND> frontFirst;
  const std::vector<HWND>& top = Desktop()->children;
  // The children are kept bottom first, so they are walked backwards to get the front first.
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    const Window* frame = Find(*it);
    if (IsDesktopFrame(frame) && IsShowing(frame)) frontFirst.push_back(*it);
  }
  Core().driver->StackFrames(frontFirst);
}

void AnnounceShowing() {
  // A copy, so that the loop stays valid should the desktop's list change during it.
  std::vector<HWND> top = Desktop()->children;
  for (HWND hwnd : top) {
    Window* frame = Find(hwnd);
    if (!IsDesktopFrame(frame)) continue;
    const bool show = IsShowing(frame) && !NeedsPainting(frame);
    // The second test leaves a showing frame alone while it has parts to paint: a new one waits,
    // and one already shown is not taken away for a repaint.
    if (show == frame->shownByDriver || (show == false && IsShowing(frame))) continue;
    frame->shownByDriver = show;
    Core().driver->FrameShown(hwnd, show);
    // AnnounceActive passes nothing on for a frame not yet shown, so an activation from before is
    // made up for here.
    if (show && Core().activeFrame == hwnd) Core().driver->FrameActivated(hwnd);
  }
}

}  // namespace win
