// The timer table: WM_TIMER messages and the longest time the message loop
// may wait for input. Internal to the window services.
#pragma once

#include <functional>

#include "windows/core_state.h"

namespace win {

// The first due timer whose window passes the filter, rescheduled one period
// from now; false when none is due.
bool TakeDueTimer(const std::function<bool(HWND)>& filter, QMSG* message);
// Milliseconds until the next timer whose window passes the filter is due
// (0 when one is due, -1 when there is none).
LONG MillisecondsToNextTimer(const std::function<bool(HWND)>& filter);
void StopTimersOf(HWND hwnd);

}  // namespace win
