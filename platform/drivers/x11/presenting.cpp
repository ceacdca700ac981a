/*
 * Shares a changed rectangle out among the frames' windows. PresentFrames walks the stacked frames
 * from front to back, collecting the area each one shows, and gives every later frame only what
 * Uncovered leaves of the change. Minimized frames neither take a part nor cover others.
 */
#include "drivers/x11/presenting.h"

#include <algorithm>
#include <vector>

namespace drv {
namespace {

RECTL Intersection(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
               std::min(a.yTop, b.yTop)};
}

bool Empty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

// The parts of r that none of the rectangles in front covers.
std::vector<RECTL> Uncovered(const RECTL& r, const std::vector<RECTL>& front) {
  std::vector<RECTL> parts{r};
  for (const RECTL& f : front) {
    std::vector<RECTL> next;
    for (const RECTL& p : parts) {
      const RECTL cut = Intersection(p, f);
      if (Empty(cut)) {
        next.push_back(p);
        continue;
      }
      // The strips above and below the cut take the full width, those beside it only the cut's
      // height, so no two overlap. Cutting 20,30,60,80 (left, bottom, right, top) from 0,0,100,100
      // leaves 0,80,100,100, then 0,0,100,30, then 0,30,20,80 and 60,30,100,80.
      if (p.yTop > cut.yTop) next.push_back(RECTL{p.xLeft, cut.yTop, p.xRight, p.yTop});
      if (cut.yBottom > p.yBottom) next.push_back(RECTL{p.xLeft, p.yBottom, p.xRight, cut.yBottom});
      if (cut.xLeft > p.xLeft) next.push_back(RECTL{p.xLeft, cut.yBottom, cut.xLeft, cut.yTop});
      if (p.xRight > cut.xRight) next.push_back(RECTL{cut.xRight, cut.yBottom, p.xRight, cut.yTop});
    }
    parts = std::move(next);
  }
  return parts;
}

}  // namespace

RECTL ShownPart(const X11Display& x, const TopLevelWindow& f) {
  if (f.state == FrameState::FullScreen) return x.geometry.InnerFromRoot(x.monitors[x.MonitorHolding(f.place)]);
  return f.place;
}

void PresentFrames(X11Display& x, const RECTL& dirty) {
  std::vector<RECTL> front;
  bool put = false;
  for (HWND hwnd : x.stacked) {
    auto it = x.frames.find(hwnd);
    if (it == x.frames.end()) continue;
    TopLevelWindow& f = it->second;
    if (f.state == FrameState::Minimized) continue;
    const RECTL shown = ShownPart(x, f);
    for (const RECTL& part : Uncovered(Intersection(dirty, shown), front)) {
      if (Empty(part)) continue;
      f.image->Take(f.mapped ? f.window : 0, x.gc, part);
      put = put || f.mapped;
    }
    // Added only after the frame's own parts are taken, or it would cover itself.
    front.push_back(shown);
  }
  if (put) x.Settle();
}

}  // namespace drv
