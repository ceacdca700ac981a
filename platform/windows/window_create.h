// Creation of windows and their place among their siblings. Internal to the
// window services.
#pragma once

#include "windows/core_state.h"

namespace win {

// Creates a window of a registered or built-in class, sends WM_CREATE and
// returns its handle (0 when the class is unknown, there is no queue, or
// WM_CREATE refused).
HWND CreateWindowOfClass(Window* parent, PSZ className, PSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                         HWND owner, HWND behind, USHORT id);
// behind: HWND_TOP, HWND_BOTTOM or a sibling to place the window under.
void MoveInZOrder(Window* w, HWND behind);

}  // namespace win
