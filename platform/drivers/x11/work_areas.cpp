#include "drivers/x11/work_areas.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "drivers/x11/window_property.h"

namespace drv {
namespace {

// Whether [from, to] (last pixel included) meets [start, start + length).
bool Meets(long from, long to, int start, int length) { return from < start + length && to >= start; }

bool Empty(const RootRect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace

std::vector<Strut> ReadStruts(Display* display, const Atoms& atoms) {
  std::vector<Strut> struts;
  const Window root = DefaultRootWindow(display);
  Window up = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &up, &parent, &children, &count)) return struts;
  for (unsigned i = 0; i < count; ++i) {
    std::vector<unsigned long> v = ReadLongs(display, children[i], atoms.netWmStrutPartial, XA_CARDINAL);
    if (v.size() < 12) {
      v = ReadLongs(display, children[i], atoms.netWmStrut, XA_CARDINAL);
      if (v.size() < 4) continue;
      // The whole of each edge.
      v.resize(4);
      v.insert(v.end(), {0, 1L << 30, 0, 1L << 30, 0, 1L << 30, 0, 1L << 30});
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    const auto n = [&](int k) { return static_cast<long>(v[k]); };
    struts.push_back(Strut{n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10), n(11)});
  }
  if (children != nullptr) XFree(children);
  return struts;
}

RootRect MonitorLessStruts(const RootRect& monitor, const std::vector<Strut>& struts, int rootWidth, int rootHeight) {
  int left = monitor.x, top = monitor.y;
  int right = monitor.x + monitor.width, bottom = monitor.y + monitor.height;
  for (const Strut& s : struts) {
    if (s.left > monitor.x && Meets(s.leftFrom, s.leftTo, monitor.y, monitor.height))
      left = std::max<int>(left, static_cast<int>(s.left));
    if (rootWidth - s.right < monitor.x + monitor.width && Meets(s.rightFrom, s.rightTo, monitor.y, monitor.height))
      right = std::min<int>(right, static_cast<int>(rootWidth - s.right));
    if (s.top > monitor.y && Meets(s.topFrom, s.topTo, monitor.x, monitor.width))
      top = std::max<int>(top, static_cast<int>(s.top));
    if (rootHeight - s.bottom < monitor.y + monitor.height && Meets(s.bottomFrom, s.bottomTo, monitor.x, monitor.width))
      bottom = std::min<int>(bottom, static_cast<int>(rootHeight - s.bottom));
  }
  const RootRect work{left, top, right - left, bottom - top};
  return Empty(work) ? monitor : work;
}

RootRect OnMonitor(const RootRect& monitor, const RootRect& area) {
  const int left = std::max(monitor.x, area.x), top = std::max(monitor.y, area.y);
  const int right = std::min(monitor.x + monitor.width, area.x + area.width);
  const int bottom = std::min(monitor.y + monitor.height, area.y + area.height);
  const RootRect part{left, top, right - left, bottom - top};
  return Empty(part) ? monitor : part;
}

}  // namespace drv
