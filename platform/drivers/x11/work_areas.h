// Each monitor's work area in root pixels: the part of the manager's
// _NET_WORKAREA on it where a manager says one, else the monitor less the
// struts other windows reserve on the root's edges (_NET_WM_STRUT_PARTIAL,
// else _NET_WM_STRUT: a panel or a dock).
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "drivers/x11/atoms.h"
#include "drivers/x11/root_geometry.h"

namespace drv {

// The space a window reserves at each edge of the root, and the stretch of
// that edge it takes (first and last pixel).
struct Strut {
  long left = 0, right = 0, top = 0, bottom = 0;
  long leftFrom = 0, leftTo = 0, rightFrom = 0, rightTo = 0;
  long topFrom = 0, topTo = 0, bottomFrom = 0, bottomTo = 0;
};

// What the work areas are made of.
struct WorkAreaFacts {
  bool told = false;          // the manager says its work area
  RootRect managers;          // that of the current desktop, else the whole root
  std::vector<Strut> struts;  // where it does not: those of the root's viewable children
};

// Read in two round trips, however many windows the root has. watched, where
// given, gets the root's children that are not override-redirect (the
// windows whose struts are followed).
WorkAreaFacts ReadWorkAreaFacts(Display* display, const Atoms& atoms, std::vector<Window>* watched);

// The monitor less the struts that reach into it; the whole monitor when
// they would leave nothing.
RootRect MonitorLessStruts(const RootRect& monitor, const std::vector<Strut>& struts, int rootWidth, int rootHeight);

// The part of area on the monitor; the whole monitor when they do not meet.
RootRect OnMonitor(const RootRect& monitor, const RootRect& area);

}  // namespace drv
