// The one top-level X window that shows the layer's screen: of the screen's
// fixed size, named after the program, and taking part in WM_DELETE_WINDOW
// so that the window manager's close reaches the program.
#pragma once

#include <X11/Xlib.h>

namespace drv {

struct DesktopWindow {
  Window window = 0;
  Atom wmProtocols = 0;     // the type of the window manager's messages
  Atom wmDeleteWindow = 0;  // the close request among them
};

// Creates the window (not yet mapped) with the events of eventMask.
DesktopWindow CreateDesktopWindow(Display* display, Visual* visual, int depth, unsigned width, unsigned height,
                                  long eventMask);

}  // namespace drv
