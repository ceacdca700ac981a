/*
 * Tracks which parts of windows need painting and hands out the presentation spaces to paint them
 * with. Invalidation merges areas into one rectangle per window; NextWindowToPaint finds the
 * window the message loop sends WM_PAINT to, and WinBeginPaint clears the mark. Each space is
 * recorded with its window until WinEndPaint or WinReleasePS ends it, so that it can be moved when
 * the window moves.
 */
#include "windows/painting.h"

#include <map>

#include "graphics/screen.h"
#include "platform/gpi.h"
#include "windows/core_state.h"
#include "windows/procedures.h"
#include "windows/window_tree.h"

namespace win {
namespace {

// The paint flag keeps the two kinds of space apart: WinEndPaint refuses one from WinGetPS, and
// WinReleasePS one from WinBeginPaint.
struct WindowSpace {
  HWND window = 0;
  bool paint = false;  // from WinBeginPaint
};

std::map<HPS, WindowSpace>& Spaces() {
  static std::map<HPS, WindowSpace> spaces;
  return spaces;
}

void Mark(Window* w, const RECTL& area) {
  RECTL r = Intersect(area, RECTL{0, 0, w->cx, w->cy});
  if (IsEmpty(r)) return;
  // invalidRect counts only while invalid is set; otherwise it is left over from an earlier paint
  // and must be replaced, not merged.
  w->invalidRect = w->invalid ? Union(w->invalidRect, r) : r;
  w->invalid = true;
}

void MarkWithChildren(Window* w, const RECTL& area) {
  Mark(w, area);
  for (HWND child : w->children) {
    // The area moves into the child's coordinates: 10 to 50 across becomes -20 to 20 for a child
    // at x 30, and Mark cuts that to 0 to 20.
    if (Window* c = Find(child)) MarkWithChildren(c, Offset(area, -c->x, -c->y));
  }
}

HPS OpenSpace(Window* w, bool paint) {
  HPS hps = gfx::CreateScreenPS(ScreenOrigin(w), VisibleScreenRect(w));
  if (hps != 0) Spaces()[hps] = WindowSpace{w->handle, paint};
  return hps;
}

}  // namespace

void InvalidateWindowArea(Window* w, RECTL area, bool includeChildren) {
  if (includeChildren) MarkWithChildren(w, area);
  else Mark(w, area);
  // A hidden window keeps the mark made above, but it covers nothing on the screen, so no other
  // window is affected.
  if (!IsShowing(w)) return;
  POINTL origin = ScreenOrigin(w);
  RECTL screen = Intersect(Offset(area, origin.x, origin.y), VisibleScreenRect(w));
  if (IsEmpty(screen)) return;
  bool after = false;
  const bool desktop = w->handle == HWND_DESKTOP;
  ForEachInPaintOrder([&](Window* v) {
    if (v == w) {
      after = true;
      return;
    }
    // Descendants are left to includeChildren. The desktop is the exception: the windows over it
    // are marked here although the call did not ask for children.
    if (!after || (!desktop && IsWithin(v, w->handle)) || !IsShowing(v)) return;
    RECTL overlap = Intersect(screen, VisibleScreenRect(v));
    if (IsEmpty(overlap)) return;
    POINTL o = ScreenOrigin(v);
    Mark(v, Offset(overlap, -o.x, -o.y));
  });
}

void InvalidateWholeWindow(Window* w, bool includeChildren) {
  InvalidateWindowArea(w, RECTL{0, 0, w->cx, w->cy}, includeChildren);
}

void InvalidateScreenArea(RECTL screen) {
  if (Window* desktop = Desktop()) InvalidateWindowArea(desktop, screen, false);
}

Window* NextWindowToPaint() {
  Window* next = nullptr;
  ForEachInPaintOrder([&](Window* w) {
    // The walk cannot be stopped from here, so once a window is found the remaining visits return
    // at once. A hidden window is passed over with its mark kept for when it shows.
    if (next != nullptr || !w->invalid || !IsShowing(w)) return;
    if (IsEmpty(VisibleScreenRect(w))) w->invalid = false;  // nothing of it shows
    else next = w;
  });
  return next;
}

void UpdatePresentationSpaces() {
  for (auto& [hps, space] : Spaces()) {
    Window* w = Find(space.window);
    if (w != nullptr) gfx::SetScreenPSGeometry(hps, ScreenOrigin(w), VisibleScreenRect(w));
    else gfx::SetScreenPSGeometry(hps, POINTL{0, 0}, RECTL{0, 0, 0, 0});
  }
}

void CloseAllPresentationSpaces() {
  for (auto& entry : Spaces()) gfx::DestroyScreenPS(entry.first);
  Spaces().clear();
}

// The desktop is filled where it is seen: on a display that shows it, or
// in the screenshot the loop's end writes.
MRESULT DesktopProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL area;
  // Begun even when nothing is filled, since this clears the desktop's mark; otherwise the loop
  // would return WM_PAINT for it again and again.
  HPS hps = WinBeginPaint(hwnd, 0, &area);
  if (Core().driver->ShowsDesktop() || !Core().screenshot.empty()) WinFillRect(hps, &area, CLR_DARKCYAN);
  WinEndPaint(hps);
  return 0;
}

}  // namespace win

using namespace win;

BOOL WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren) {
  Window* w = Find(hwnd == 0 ? HWND_DESKTOP : hwnd);
  if (w == nullptr) return FALSE;
  RECTL area = pwrc != nullptr ? *pwrc : RECTL{0, 0, w->cx, w->cy};
  InvalidateWindowArea(w, area, fIncludeChildren != FALSE);
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  Window* w = Find(hwnd);
  // Only the layer's own presentation space is supported for painting.
  if (w == nullptr || hps != 0) return 0;
  RECTL area = w->invalid ? w->invalidRect : RECTL{0, 0, w->cx, w->cy};
  HPS paint = OpenSpace(w, true);
  if (paint == 0) return 0;
  // Cleared only once a space exists, so a failure above leaves the window marked, and before any
  // drawing, so an invalidation made while painting brings another WM_PAINT.
  w->invalid = false;
  if (prclPaint != nullptr) *prclPaint = area;
  return paint;
}

BOOL WinEndPaint(HPS hps) {
  auto it = Spaces().find(hps);
  if (it == Spaces().end() || !it->second.paint) return FALSE;
  // Copied out first, because erasing the entry ends the life of what the iterator points to.
  HWND hwnd = it->second.window;
  Spaces().erase(it);
  gfx::DestroyScreenPS(hps);
  if (Window* w = Find(hwnd)) {
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
      Window* c = Find(child);
      if (IsButton(c) && IsShowing(c)) DrawButton(c);
    }
  }
  return TRUE;
}

HPS WinGetPS(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr ? OpenSpace(w, false) : 0;
}

BOOL WinReleasePS(HPS hps) {
  auto it = Spaces().find(hps);
  if (it == Spaces().end() || it->second.paint) return FALSE;
  Spaces().erase(it);
  gfx::DestroyScreenPS(hps);
  return TRUE;
}
