// The viewer's keyboard and the pointer's wheel (the bindings are in key_table.cpp).
#pragma once

#include "platform/types.h"

// WM_CHAR: carries out a key press of the viewer's table; TRUE when the key
// was one of them.
BOOL ViewerKey(MPARAM first, MPARAM second);
// WM_VSCROLL: a step of the wheel goes to the next or previous picture, as
// Page Down and Page Up.
void ViewerWheel(MPARAM second);
