// The client window procedure of the class "DUDU".
#pragma once

#include "platform/types.h"

MRESULT ViewerWindowProc(HWND window, USHORT message, MPARAM first, MPARAM second);
