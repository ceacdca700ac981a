// WM_CREATE: metrics, the push-button row, the version label and the first
// picture list.
#pragma once

#include "platform/types.h"

// window: the client being created. WinCreateStdWindow has not yet returned
// it, so it is stored in client here, before the buttons and timers use it.
void CreateViewerWindow(HWND window);
