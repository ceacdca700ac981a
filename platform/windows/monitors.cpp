/*
 * Keeps the list of monitors in the core state and picks the one a frame belongs to. ReadMonitors
 * fills the list and must run before FrameMonitor, whose helpers take the best entry without
 * testing for an empty list. The choice rests on the area shared with the frame's place, or on the
 * distance from a point.
 */
#include "windows/monitors.h"

#include <algorithm>

#include "windows/window_tree.h"

namespace win {
namespace {

bool Empty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

int64_t Overlap(const RECTL& a, const RECTL& b) {
  const LONG w = std::min(a.xRight, b.xRight) - std::max(a.xLeft, b.xLeft);
  const LONG h = std::min(a.yTop, b.yTop) - std::max(a.yBottom, b.yBottom);
  // Both sides are tested because two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
}

// How far a point is from a rectangle (0 inside), along both axes.
int64_t Distance(const RECTL& r, POINTL p) {
  // The right edge is exclusive: with xRight 640, x 639 gives 0 and x 640 gives 1.
  const int64_t dx = p.x < r.xLeft ? r.xLeft - p.x : p.x >= r.xRight ? p.x - r.xRight + 1 : 0;
  const int64_t dy = p.y < r.yBottom ? r.yBottom - p.y : p.y >= r.yTop ? p.y - r.yTop + 1 : 0;
  return dx + dy;
}

// The monitor holding the point, else the nearest one.
const drv::Monitor& MonitorAt(POINTL p) {
  const std::vector<drv::Monitor>& all = Core().monitors;
  return *std::min_element(all.begin(), all.end(), [&](const drv::Monitor& a, const drv::Monitor& b) {
    return Distance(a.area, p) < Distance(b.area, p);
  });
}

// The monitor holding most of r; where none holds any, the one nearest its
// centre.
const drv::Monitor& MonitorHolding(const RECTL& r) {
  const std::vector<drv::Monitor>& all = Core().monitors;
  const auto most = std::max_element(all.begin(), all.end(), [&](const drv::Monitor& a, const drv::Monitor& b) {
    return Overlap(a.area, r) < Overlap(b.area, r);
  });
  // With no overlap anywhere, max_element just returns the first monitor, so the centre has to
  // decide.
  if (Overlap(most->area, r) > 0) return *most;
  return MonitorAt(POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2});
}

}  // namespace

RECTL PlaceOf(const Window* frame) { return RECTL{frame->x, frame->y, frame->x + frame->cx, frame->y + frame->cy}; }

void ReadMonitors() {
  CoreState& core = Core();
  const drv::Metrics& m = core.metrics;
  const RECTL screen{0, 0, m.screenWidth, m.screenHeight};
  // Rebuilding the list invalidates the references FrameMonitor returned earlier.
  core.monitors.clear();
  for (drv::Monitor monitor : core.driver->Monitors()) {
    if (Empty(monitor.area)) continue;
    if (Empty(monitor.work)) monitor.work = monitor.area;
    core.monitors.push_back(monitor);
  }
  // Leaves at least one entry even if the driver names no monitor or only empty ones.
  if (core.monitors.empty()) core.monitors.push_back(drv::Monitor{screen, Empty(m.workArea) ? screen : m.workArea});
}

const drv::Monitor& FrameMonitor(const Window* frame, const RECTL& place) {
  CoreState& core = Core();
  if (frame == nullptr) {
    const Window* active = Find(core.activeFrame);
    return active != nullptr ? FrameMonitor(active, PlaceOf(active)) : MonitorAt(core.pointer);
  }
  if (frame->shownByDriver) return MonitorHolding(place);
  // An owned frame follows its owner, which may lead on to that frame's own owner. When the search
  // ends at the frame itself, the pointer decides instead of an endless recursion.
  if (const Window* owner = TopLevelFrame(Find(frame->owner)); owner != nullptr && owner != frame)
    return FrameMonitor(owner, PlaceOf(owner));
  return MonitorAt(core.pointer);
}

}  // namespace win
