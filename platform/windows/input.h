// Turns the driver's raw input into queue messages: mouse messages for the
// window under the pointer (or the one holding the capture), double-clicks,
// keyboard messages for the focus window, and the close request. Internal to
// the window services.
#pragma once

#include "drivers/driver.h"

namespace win {

void HandleInputEvent(const drv::InputEvent& event);
// A mouse button is held now.
bool ButtonHeld();
// The keys held now, but Ctrl, Shift and Alt, are let go without their
// releases reaching any window (the keys that chose in a menu: the tiler
// acts on releases).
void DropHeldKeys();
// The user asked to close: the frame window (else the active frame) gets
// SC_CLOSE; without a frame the message loop ends.
void RequestClose(HWND window = 0);

}  // namespace win
