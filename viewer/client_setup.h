// WM_CREATE: metrics, the push-button row, the version label and the first
// picture list.
#pragma once

#include "platform/types.h"

// The system metrics the frame is sized with, and the button row's height
// (0 in the clipboard-only mode): set at window creation, and by start-up
// once the window system is up.
void QueryViewerMetrics();

// window: the client being created. WinCreateStdWindow has not yet returned
// it, so it is stored in client here, before the buttons and timers use it.
void CreateViewerWindow(HWND window);
