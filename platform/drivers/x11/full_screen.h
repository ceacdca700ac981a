// A frame in full-screen play (its client covering its monitor) as a real
// full-screen window on that monitor alone: the manager's full-screen state
// where it offers one, on the monitor _NET_WM_FULLSCREEN_MONITORS names
// where it offers that (else on the monitor the window is on), and without
// a manager an override-redirect window over the monitor that no manager
// places.
#pragma once

#include "drivers/x11/x11_display.h"

namespace drv {

void EnterFullScreen(X11Display& x, TopLevelWindow& f);
void LeaveFullScreen(X11Display& x, TopLevelWindow& f);

}  // namespace drv
