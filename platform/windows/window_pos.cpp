// WinSetWindowPos: moving, sizing, showing, hiding, stacking, activating,
// maximising and minimising windows, with the messages and repainting that
// follow.
#include <algorithm>

#include "windows/desktop_frames.h"
#include "windows/frame.h"
#include "windows/monitors.h"
#include "windows/painting.h"
#include "windows/window_create.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// The frame's place when maximised: the borders just outside the work area.
void MaximizedPlace(const Window* frame, LONG* x, LONG* y, LONG* cx, LONG* cy) {
  const RECTL place = WorkAreaAndBorder(frame, PlaceOf(frame));
  *x = place.xLeft;
  *y = place.yBottom;
  *cx = place.xRight - place.xLeft;
  *cy = place.yTop - place.yBottom;
}

// Invalidates what a window showing at 'before' leaves uncovered when it only
// changed its size and kept its lower-left corner.
void InvalidateUncovered(const RECTL& before, const RECTL& after) {
  // At most two strips are invalidated, right and top. Going from 10..110 to 10..70 across gives
  // the strip 70..110. When 'after' is the all-zero rectangle, std::max falls back to the edge of
  // 'before', so no strip reaches outside the old area.
  if (after.xRight < before.xRight)
    InvalidateScreenArea(RECTL{std::max(after.xRight, before.xLeft), before.yBottom, before.xRight, before.yTop});
  if (after.yTop < before.yTop)
    InvalidateScreenArea(RECTL{before.xLeft, std::max(after.yTop, before.yBottom), before.xRight, before.yTop});
}

// A minimised frame's place: an icon box in the row along the bottom of the
// screen, right of the frames minimised before.
void IconPlace(LONG* x, LONG* y, LONG* cx, LONG* cy) {
  const LONG box = WinQuerySysValue(HWND_DESKTOP, SV_CXICON) + 8;
  LONG minimized = 0;
  for (HWND top : Desktop()->children) {
    if (Window* f = Find(top); IsFrame(f) && f->minimized) ++minimized;
  }
  *x = 8 + minimized * (box + 8);
  *y = 8;
  *cx = box;
  *cy = box;
}

// Changes only the client's style bit and sends nothing; the caller invalidates the frame
// afterwards. A frame without a client is left as it is.
void ShowClient(Window* frame, bool show) {
  if (Window* client = Find(frame->client)) {
    if (show) client->style |= WS_VISIBLE;
    else client->style &= ~WS_VISIBLE;
  }
}

// Both title bars are invalidated, the old frame's and the new one's. An old handle that no longer
// has a window is skipped.
void SetActiveFrame(Window* frame) {
  CoreState& core = Core();
  if (core.activeFrame == frame->handle) return;
  if (Window* old = Find(core.activeFrame)) InvalidateWindowArea(old, TitleBarRect(old), false);
  core.activeFrame = frame->handle;
  InvalidateWindowArea(frame, TitleBarRect(frame), false);
  AnnounceActive(frame);
}

}  // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
  Window* w = Find(hwnd);
  if (w == nullptr || hwnd == HWND_DESKTOP) return FALSE;
  LONG nx = (fs & SWP_MOVE) ? x : w->x;
  LONG ny = (fs & SWP_MOVE) ? y : w->y;
  LONG ncx = (fs & SWP_SIZE) ? std::max<SHORT>(cx, 0) : w->cx;
  LONG ncy = (fs & SWP_SIZE) ? std::max<SHORT>(cy, 0) : w->cy;
  ULONG style = w->style;
  if (fs & SWP_SHOW) style |= WS_VISIBLE;
  if (fs & SWP_HIDE) style &= ~WS_VISIBLE;

  const bool frame = IsFrame(w);
  // A frame the program keeps at one size does not maximise (its box, the
  // title bar's double-click, the system menu); a manager that maximised it
  // anyway is followed.
  if (frame && HasFixedSize(w) && !Core().placedByDesktop) fs &= ~SWP_MAXIMIZE;
  if (frame && (fs & (SWP_MAXIMIZE | SWP_MINIMIZE)) && !w->maximized && !w->minimized) {
    w->restore = SWP{0, static_cast<SHORT>(ncy), static_cast<SHORT>(ncx), static_cast<SHORT>(ny),
                     static_cast<SHORT>(nx), 0, hwnd};
  }
  // The desktop's window manager places the frames it maximised itself.
  const bool desktopPlace = Core().placedByDesktop && (fs & (SWP_MOVE | SWP_SIZE));
  if (frame && (fs & SWP_MAXIMIZE)) {
    MaximizedPlace(w, &nx, &ny, &ncx, &ncy);
    w->maximized = true;
    w->minimized = false;
    style |= WS_VISIBLE;
  } else if (frame && (fs & SWP_MINIMIZE)) {
    if (!w->minimized) IconPlace(&nx, &ny, &ncx, &ncy);
    w->minimized = true;
    w->maximized = false;
    ShowClient(w, false);
    style |= WS_VISIBLE;
  } else if (frame && (fs & SWP_RESTORE) && (w->maximized || w->minimized)) {
    nx = w->restore.x;
    ny = w->restore.y;
    ncx = w->restore.cx;
    ncy = w->restore.cy;
    w->maximized = false;
    if (w->minimized) ShowClient(w, true);
    w->minimized = false;
    style |= WS_VISIBLE;
  } else if (frame && w->minimized && (fs & (SWP_MOVE | SWP_SIZE))) {
    // A minimised frame stays an icon; the place is where it will be restored.
    w->restore = SWP{0, static_cast<SHORT>(ncy), static_cast<SHORT>(ncx), static_cast<SHORT>(ny),
                     static_cast<SHORT>(nx), 0, hwnd};
    nx = w->x;
    ny = w->y;
    ncx = w->cx;
    ncy = w->cy;
  } else if (frame && !desktopPlace && (nx != w->x || ny != w->y || ncx != w->cx || ncy != w->cy)) {
    // A place of the program's own ends the maximised state.
    w->maximized = false;
  }
  if (frame && !w->maximized && !w->minimized) KeepInWorkArea(w, &nx, &ny, &ncx, &ncy);

  const bool wasShowing = IsShowing(w);
  const RECTL before = VisibleScreenRect(w);
  const POINTL originBefore = ScreenOrigin(w);
  const LONG oldCx = w->cx, oldCy = w->cy;
  Window* parent = Find(w->parent);
  const std::vector<HWND> orderBefore = parent->children;

  w->x = nx;
  w->y = ny;
  w->cx = ncx;
  w->cy = ncy;
  w->style = style;
  if (fs & SWP_ZORDER) MoveInZOrder(w, hwndInsertBehind);
  const bool activate = frame && (fs & SWP_ACTIVATE) && (style & WS_VISIBLE) && w->parent == HWND_DESKTOP;
  if (activate) {
    MoveInZOrder(w, HWND_TOP);
    SetActiveFrame(w);
  }

  const bool moved = ScreenOrigin(w).x != originBefore.x || ScreenOrigin(w).y != originBefore.y;
  const bool sized = w->cx != oldCx || w->cy != oldCy;
  const bool restacked = parent->children != orderBefore;
  const bool showing = IsShowing(w);
  const bool restated = frame && (fs & (SWP_MAXIMIZE | SWP_MINIMIZE | SWP_RESTORE));
  if (!moved && !sized && !restacked && showing == wasShowing && !restated) return TRUE;

  if (frame && sized && !w->minimized) LayOutClient(w);
  if (moved || sized || restated) AnnouncePlace(w);
  UpdatePresentationSpaces();

  if (wasShowing && (moved || restacked || !showing)) InvalidateScreenArea(before);
  else if (wasShowing && sized) InvalidateUncovered(before, VisibleScreenRect(w));
  if (showing) {
    if (moved || restacked || !wasShowing) InvalidateWholeWindow(w, true);
    else if (frame || (w->classStyle & CS_SIZEREDRAW)) InvalidateWholeWindow(w, false);
    else {
      // Only what the new size uncovers needs painting.
      InvalidateWindowArea(w, RECTL{std::min(oldCx, w->cx), 0, w->cx, w->cy}, false);
      InvalidateWindowArea(w, RECTL{0, std::min(oldCy, w->cy), w->cx, w->cy}, false);
    }
  }
  if (!showing && Core().activeFrame == hwnd) Core().activeFrame = 0;

  if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
  w = Find(hwnd);
  if (w != nullptr && moved && (w->classStyle & CS_MOVENOTIFY)) WinSendMsg(hwnd, WM_MOVE, 0, 0);
  if (showing != wasShowing) WinSendMsg(hwnd, WM_SHOW, showing ? TRUE : FALSE, 0);
  return TRUE;
}
