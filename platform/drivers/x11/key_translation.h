// X key events as the layer's key events: the virtual keys the platform has
// (Esc, Enter, the arrows, F1 to F12, the modifiers ...), the character of a
// printable key, and the PC scan code.
#pragma once

#include <X11/Xlib.h>

#include "drivers/driver.h"

namespace drv {

// Fills the key fields of *event (virtual key, character, scan code) for
// the key of an X key event. False for a key that has neither a virtual key
// nor a character (a dead key, a multimedia key): it is not passed on.
bool TranslateKey(const XKeyEvent& key, InputEvent* event);

// True for the virtual keys that set KC_CTRL, KC_SHIFT and KC_ALT.
bool SetsModifierFlag(USHORT virtualKey);

}  // namespace drv
