// What the X11 display learns from the X server and the window manager:
// whether a manager runs and which of its requests it supports, and the
// scale of layer pels on a screen of high resolution.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "drivers/x11/atoms.h"

namespace drv {

struct DesktopFacts {
  bool windowManager = false;  // a manager names itself on the root (_NET_SUPPORTING_WM_CHECK)
  std::vector<Atom> supported;  // its _NET_SUPPORTED
  bool Supports(Atom atom) const;
};

DesktopFacts ReadDesktopFacts(Display* display, const Atoms& atoms);

// PM_SCALE when it is set (1 to 4; anything else refused with the reason in
// *error), else 2 where the server reports 144 dpi or more (Xft.dpi, else the
// screen's size), else 1.
bool ChooseScale(Display* display, int* scale, std::string* error);

}  // namespace drv
