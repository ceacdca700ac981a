// The clipboard store of the X11 display: the X CLIPBOARD selection, shared
// with every X program. Described in platform/clipboard/CLIPBOARD.md.
// Internal to the layer.
#pragma once

#include "clipboard/clipboard_store.h"

namespace xsel {

const clip::Store& SelectionStore();

}  // namespace xsel
