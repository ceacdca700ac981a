// X events as the layer's input: each event type has its handler in one
// table. Handlers queue InputEvents on the display's record, keep the
// frames' records true to what the server and the manager did, and put
// exposed pixels back.
#pragma once

#include <X11/Xlib.h>

#include "drivers/x11/x11_display.h"

namespace drv {

void TranslateEvent(X11Display& x, const XEvent& e);
// Once the manager has had the time to answer the moves asked (movesDue):
// each shown window that is not where it was asked to be is reported where
// it is, as the manager's move.
void FollowUnansweredMoves(X11Display& x);

}  // namespace drv
