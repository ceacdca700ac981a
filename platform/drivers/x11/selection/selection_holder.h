// The holder: a detached process that owns the CLIPBOARD selection for a
// bitmap this program put on the clipboard and serves it to other programs
// for as long as it owns it, so that the picture survives the program. It
// ends when another program takes the selection (a newer holder included, so
// there is at most one per display), when a clipboard manager has saved the
// picture and taken over, or when the display goes. Internal to the layer.
#pragma once

#include <X11/Xlib.h>

#include "platform/types.h"

namespace xsel {

// Starts the holder of hbm's picture. True once the holder owns the
// selection, with its window and the time of its ownership.
bool StartHolder(HAB hab, HBITMAP hbm, Window* owner, Time* time);

}  // namespace xsel
