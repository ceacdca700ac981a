// X events as the layer's input: each event type has its handler in one
// table. Handlers queue InputEvents on the display's record, keep the
// frames' records true to what the server and the manager did, and put
// exposed pixels back.
#pragma once

#include <X11/Xlib.h>

#include "drivers/x11/x11_display.h"

namespace drv {

void TranslateEvent(X11Display& x, const XEvent& e);

}  // namespace drv
