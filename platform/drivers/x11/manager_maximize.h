// Maximising through the window manager. A frame the layer maximises (its
// maximise box, a double-click on its title bar) asks the manager for the
// maximised state, and the manager places the window, as for every other
// program; the layer takes that place when it arrives. A frame the layer
// places otherwise leaves the state. Without a manager that maximises, the
// window goes where the layer puts it.
#pragma once

#include "drivers/x11/x11_display.h"

namespace drv {

// Follows the layer's new state of the frame (before: the one it leaves),
// at place, with the manager's; true when the manager places the window, so
// that the driver asks for no place.
bool ManagerPlacesMaximized(X11Display& x, TopLevelWindow& f, FrameState before, FrameState state,
                            const RootRect& place);

}  // namespace drv
