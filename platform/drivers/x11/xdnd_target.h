// Files dropped from the desktop's file managers (the XDND protocol,
// version 5): each program frame's window is a drop target for
// text/uri-list. The list is fetched while the pointer is over the window,
// so the answer says whether it holds a local file; a drop of those files
// reaches the core as FilesDropped. Nothing here waits: the answers go out
// when the list has come. Internal to the X11 display.
#pragma once

#include <X11/Xlib.h>

#include "drivers/x11/x11_display.h"

namespace drv {

// Marks the frame's window as a drop target (XdndAware).
void AcceptDrops(Display* display, const Atoms& atoms, Window window);

// Handles an XDND message to the frame f's window; false for any other
// client message.
bool HandleDropMessage(X11Display& x, const XEvent& e, TopLevelWindow* f);

// A SelectionNotify: the answer to the drag's request for its list.
void HandleDropAnswer(X11Display& x, const XEvent& e, TopLevelWindow* f);

}  // namespace drv
