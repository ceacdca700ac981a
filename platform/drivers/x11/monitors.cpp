/*
 * Reads the monitor rectangles from the best source the server has, falling from RandR to Xinerama
 * to the plain root size when a source yields nothing. The constructor settles whether RandR is
 * used and keeps its event base, which ChangedBy needs to recognise the events selected there.
 * Read asks afresh at each call and keeps no list.
 */
#include "drivers/x11/monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace drv {
namespace {

bool Holds(const RootRect& outer, const RootRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

MonitorReader::MonitorReader(Display* display) : display_(display) {
  int errors = 0, major = 0, minor = 0;
  // XRRGetMonitors came with RandR 1.5. With an older version randr_ stays false, so Read starts
  // at Xinerama and ChangedBy turns down each event.
  if (XRRQueryExtension(display, &randrEvents_, &errors) && XRRQueryVersion(display, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    randr_ = true;
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  }
}

std::vector<RootRect> MonitorReader::Read() const {
  std::vector<RootRect> monitors;
  if (randr_) {
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    for (int i = 0; i < count; ++i) {
      const RootRect r{info[i].x, info[i].y, info[i].width, info[i].height};
      if (r.width <= 0 || r.height <= 0) continue;
      if (info[i].primary)
        monitors.insert(monitors.begin(), r);
      else
        monitors.push_back(r);
    }
    if (info != nullptr) XRRFreeMonitors(info);
  }
  int events = 0, errors = 0;
  if (monitors.empty() && XineramaQueryExtension(display_, &events, &errors) && XineramaIsActive(display_)) {
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display_, &count);
    for (int i = 0; i < count; ++i) {
      if (screens[i].width > 0 && screens[i].height > 0)
        monitors.push_back(RootRect{screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    }
    if (screens != nullptr) XFree(screens);
  }
  // A monitor holding others whole (an output split by `xrandr
  // --setmonitor`, with its own automatic monitor left) gives way to them.
  std::erase_if(monitors, [&](const RootRect& outer) {
    // Two equal rectangles, as on mirrored outputs, hold each other and both stay. With 3840x1080
    // at 0,0 beside 1920x1080 at 0,0 and at 1920,0, only the wide one goes.
    return std::any_of(monitors.begin(), monitors.end(), [&](const RootRect& inner) {
      return &inner != &outer && Holds(outer, inner) && !Holds(inner, outer);
    });
  });
  // The list returned thus has at least one monitor.
  if (monitors.empty()) {
    const int screen = DefaultScreen(display_);
    monitors.push_back(RootRect{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
  }
  return monitors;
}

// Extension events are numbered from the base the server gave. XRRUpdateConfiguration refreshes
// the size Xlib reports on a screen change; without it Read's last resort would return the old
// size.
bool MonitorReader::ChangedBy(XEvent& e) const {
  if (!randr_ || (e.type != randrEvents_ + RRScreenChangeNotify && e.type != randrEvents_ + RRNotify)) return false;
  XRRUpdateConfiguration(&e);
  return true;
}

}  // namespace drv
