// A frame in full-screen play as a real full-screen window: the manager's
// full-screen state where it offers one, else (no manager) an
// override-redirect window over the whole layer screen that no manager
// places.
#pragma once

#include "drivers/x11/x11_display.h"

namespace drv {

void EnterFullScreen(X11Display& x, TopLevelWindow& f);
void LeaveFullScreen(X11Display& x, TopLevelWindow& f);

}  // namespace drv
