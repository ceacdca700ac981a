// The clipboard store of the X11 display: the X CLIPBOARD selection, shared
// with every X program. Described in platform/clipboard/CLIPBOARD.md.
// Internal to the layer.
#pragma once

#include <X11/Xlib.h>

#include "clipboard/clipboard_store.h"

namespace xsel {

const clip::Store& SelectionStore();

// The program's own connection (the driver's; nullptr once it closes): a
// poll that waits for an import stops waiting when the user's input comes
// on it.
void WatchProgramInput(Display* program);

}  // namespace xsel
