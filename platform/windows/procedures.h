// Window procedures of the layer's own windows, and the drawing they share.
#pragma once

#include "windows/core_state.h"

namespace win {

MRESULT DesktopProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT FrameProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Draws a push button at once (its own WM_PAINT, and after its parent's
// paint so that a client's drawing never hides it).
void DrawButton(Window* button);

}  // namespace win
