// The monitors the X root is shown on, in root pixels: RandR 1.5's
// monitors (XRRGetMonitors, `xrandr --setmonitor` included), else
// Xinerama's screens, else the root as one monitor. The primary monitor
// comes first.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "drivers/x11/root_geometry.h"

namespace drv {

class MonitorReader {
 public:
  // Asks the server for RandR's change events where it has RandR 1.5.
  explicit MonitorReader(Display* display);

  std::vector<RootRect> Read() const;
  // A RandR event that may change the monitors (the server's configuration
  // is brought up to date with it).
  bool ChangedBy(XEvent& e) const;

 private:
  Display* display_;
  bool randr_ = false;
  int randrEvents_ = 0;
};

}  // namespace drv
