/*
 * Keeps the running timers in Core().timers and turns due ones into WM_TIMER messages on request.
 * Nothing fires by itself: the message loop first asks TakeDueTimer, then lets the driver wait no
 * longer than MillisecondsToNextTimer says.
 */
#include "windows/timers.h"

#include <algorithm>

#include "windows/window_tree.h"

namespace win {

using Clock = std::chrono::steady_clock;

// Shorter periods count as this one, so that a timer always leaves time for
// input.
constexpr USHORT kShortestPeriod = 10;

bool TakeDueTimer(const std::function<bool(HWND)>& filter, QMSG* message) {
  Clock::time_point now = Clock::now();
  for (Timer& t : Core().timers) {
    if (t.due > now || !filter(t.window)) continue;
    // Counted from now, not from the missed time, so delays do not pile up: a 100 ms timer noticed
    // a second late gives one message, not ten.
    t.due = now + std::chrono::milliseconds(t.period);
    *message = QMSG{t.window, WM_TIMER, MPFROMSHORT(t.id), 0, Now(), Core().pointer};
    return true;
  }
  return false;
}

LONG MillisecondsToNextTimer(const std::function<bool(HWND)>& filter) {
  Clock::time_point now = Clock::now();
  LONG wait = -1;
  for (const Timer& t : Core().timers) {
    if (!filter(t.window)) continue;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count();
    // An overdue timer gives a negative difference, raised to 0 here because a negative wait means
    // that there is no timer.
    LONG until = static_cast<LONG>(std::max<long long>(ms, 0));
    if (wait < 0 || until < wait) wait = until;
  }
  return wait;
}

void StopTimersOf(HWND hwnd) {
  auto& timers = Core().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.window == hwnd; }),
               timers.end());
}

}  // namespace win

using namespace win;

USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout) {
  if (!ValidAnchorBlock(hab) || Find(hwnd) == nullptr || idTimer == 0) return 0;
  dtTimeout = std::max(dtTimeout, kShortestPeriod);
  Clock::time_point due = Clock::now() + std::chrono::milliseconds(dtTimeout);
  // Starting a timer that already runs resets its period and due time, so a window and id pair
  // occurs once in the table; WinStopTimer relies on this when it erases a single entry.
  for (Timer& t : Core().timers) {
    if (t.window == hwnd && t.id == idTimer) {
      t.period = dtTimeout;
      t.due = due;
      return idTimer;
    }
  }
  Core().timers.push_back(Timer{hwnd, idTimer, dtTimeout, due});
  return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer) {
  if (!ValidAnchorBlock(hab)) return FALSE;
  auto& timers = Core().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == hwnd && t.id == idTimer; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
