/*
 * Keeps the window records in one map by handle and links them into a tree through parent handles
 * and ordered child lists. Links are handles, not pointers, so each step goes through Find and a
 * missing window simply ends or skips that step. Visibility and screen positions are worked out by
 * walking up to the desktop, painting and hit testing by walking down from it. CreateDesktop has
 * to run before windows are added below it.
 */
#include "windows/window_tree.h"

#include <algorithm>
#include <cstring>

#include "windows/procedures.h"

namespace win {
namespace {

// Window handles are serials, never reused within the process; the values
// below it stand for HWND_DESKTOP, HWND_OBJECT, HWND_TOP and HWND_BOTTOM.
HWND nextHandle = 0x100;

// The visit must not remove w itself, as its children are read afterwards. Children removed by a
// visit are no longer found and are skipped.
void VisitSubtree(Window* w, const std::function<void(Window*)>& visit) {
  visit(w);
  // Copy: a visit may change the tree.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (Window* c = Find(child)) VisitSubtree(c, visit);
  }
}

}  // namespace

// The map holds pointers to records, so a returned pointer survives the adding of other windows
// but not the removal of its own.
Window* Find(HWND hwnd) {
  if (!Initialized() || hwnd == 0) return nullptr;
  auto& windows = Core().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* Desktop() { return Find(HWND_DESKTOP); }

bool IsFrame(const Window* w) { return w != nullptr && w->className == kFrameClass; }
bool IsButton(const Window* w) { return w != nullptr && w->className == kButtonClass; }

// The walk must reach the desktop: a chain that ends elsewhere does not show, even if each window
// in it is visible.
bool IsShowing(const Window* w) {
  for (; w != nullptr; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->handle == HWND_DESKTOP) return true;
  }
  return false;
}

bool IsWithin(const Window* w, HWND ancestor) {
  for (; w != nullptr; w = Find(w->parent)) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

// A top-level window of another class gives nullptr, and so does the desktop.
Window* TopLevelFrame(Window* w) {
  while (w != nullptr && w->parent != HWND_DESKTOP) w = Find(w->parent);
  return IsFrame(w) ? w : nullptr;
}

// Each position is relative to the parent's lower-left corner, so they add up: a frame at 100,50
// with a child at 4,4 puts the child at 104,54.
POINTL ScreenOrigin(const Window* w) {
  POINTL p{0, 0};
  for (; w != nullptr && w->handle != HWND_DESKTOP; w = Find(w->parent)) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

RECTL VisibleScreenRect(const Window* w) {
  if (!IsShowing(w)) return RECTL{0, 0, 0, 0};
  POINTL origin = ScreenOrigin(w);
  RECTL clip{origin.x, origin.y, origin.x + w->cx, origin.y + w->cy};
  for (const Window* a = Find(w->parent); a != nullptr; a = Find(a->parent)) {
    POINTL o = ScreenOrigin(a);
    // Once the clip is empty it becomes all zeros and stays empty for the remaining ancestors.
    clip = Intersect(clip, RECTL{o.x, o.y, o.x + a->cx, o.y + a->cy});
  }
  return clip;
}

void ForEachInPaintOrder(const std::function<void(Window*)>& visit) {
  if (Window* desktop = Desktop()) VisitSubtree(desktop, visit);
}

Window* WindowFromPoint(POINTL screen, Window* within) {
  Window* w = within != nullptr ? within : Desktop();
  while (w != nullptr) {
    Window* hit = nullptr;
    // Runs from the end of the list because the last child is front-most. A missing child has an
    // empty rectangle and cannot be hit. The search then goes down into the hit until no child
    // holds the point.
    for (auto it = w->children.rbegin(); it != w->children.rend() && hit == nullptr; ++it) {
      Window* c = Find(*it);
      RECTL r = VisibleScreenRect(c);
      if (c != nullptr && screen.x >= r.xLeft && screen.x < r.xRight && screen.y >= r.yBottom && screen.y < r.yTop)
        hit = c;
    }
    if (hit == nullptr) return w;
    w = hit;
  }
  return nullptr;
}

// The parent must not be null. The procedure is stored but not called here.
Window* AddWindow(Window* parent, const std::string& className, PFNWP procedure, ULONG classStyle,
                  ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner, USHORT id, PSZ text) {
  auto w = std::make_unique<Window>();
  w->handle = nextHandle++;
  w->parent = parent->handle;
  w->owner = owner;
  w->className = className;
  w->procedure = procedure;
  w->classStyle = classStyle;
  w->style = style;
  w->id = id;
  w->x = x;
  w->y = y;
  w->cx = std::max<LONG>(cx, 0);
  w->cy = std::max<LONG>(cy, 0);
  w->text = text != nullptr ? text : "";
  // Taken before the move below, which leaves w empty.
  Window* raw = w.get();
  Core().windows[raw->handle] = std::move(w);
  parent->children.push_back(raw->handle);
  return raw;
}

// The screen size in the metrics must be set before this. The whole desktop starts invalid, so it
// is due for painting at once.
void CreateDesktop() {
  auto w = std::make_unique<Window>();
  w->handle = HWND_DESKTOP;
  w->className = kDesktopClass;
  w->procedure = DesktopProcedure;
  w->style = WS_VISIBLE;
  w->cx = Core().metrics.screenWidth;
  w->cy = Core().metrics.screenHeight;
  w->invalid = true;
  w->invalidRect = RECTL{0, 0, w->cx, w->cy};
  Core().windows[HWND_DESKTOP] = std::move(w);
}

bool IsEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// Rectangles that only touch, such as 0..10 and 10..20, share nothing and give all zeros.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  return IsEmpty(r) ? RECTL{0, 0, 0, 0} : r;
}

// Empty operands are passed over; otherwise an all-zero rectangle would stretch the result to the
// origin.
RECTL Union(const RECTL& a, const RECTL& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
               std::max(a.yTop, b.yTop)};
}

RECTL Offset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

}  // namespace win
