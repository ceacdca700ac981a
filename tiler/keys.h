// The command keys: Ctrl is followed on press and release, every other
// command acts when its key is released.
#pragma once

#include "platform/types.h"

// One WM_CHAR message: its key flags and virtual key.
void HandleKey(HWND client, USHORT flags, USHORT virtualKey);
// The key summary, modal, owned by the client window.
void ShowHelpBox(HWND owner);
