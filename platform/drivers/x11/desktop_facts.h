// What the X11 display learns from the X server and the window manager:
// whether a manager runs and which of its requests it supports, the work
// area it leaves free (_NET_WORKAREA), and the scale of layer pels on a
// screen of high resolution.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "drivers/x11/atoms.h"
#include "drivers/x11/root_geometry.h"

namespace drv {

struct DesktopFacts {
  bool windowManager = false;  // a manager names itself on the root (_NET_SUPPORTING_WM_CHECK)
  std::vector<Atom> supported;  // its _NET_SUPPORTED
  bool Supports(Atom atom) const;
};

DesktopFacts ReadDesktopFacts(Display* display, const Atoms& atoms);

// The manager's work area of the current desktop (_NET_WORKAREA) in root
// pixels; false, with the whole root, where no manager says one.
bool ReadWorkArea(Display* display, const Atoms& atoms, RootRect* area);

// PM_SCALE when it is set (1 to 4; anything else refused with the reason in
// *error), else 2 where the server reports 144 dpi or more (Xft.dpi, else the
// screen's size), else 1.
bool ChooseScale(Display* display, int* scale, std::string* error);

}  // namespace drv
