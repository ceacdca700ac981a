// The window procedure of the test class "REC": it records every message it
// gets, in order, and hands it to the test's reaction, else to
// WinDefWindowProc. Shared by the window-services sessions of the null and
// the X11 display.
#pragma once

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace recording {

struct Received {
  HWND hwnd;
  USHORT msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Messages the REC procedure got, in order; and what it does with them
// besides recording (nullptr: WinDefWindowProc).
inline std::vector<Received> received;
inline std::function<MRESULT(HWND, USHORT, MPARAM, MPARAM)> reaction;

inline MRESULT RecordingProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  received.push_back(Received{hwnd, msg, mp1, mp2});
  if (reaction) return reaction(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline std::vector<Received> ReceivedOf(USHORT msg) {
  std::vector<Received> out;
  for (const Received& r : received) {
    if (r.msg == msg) out.push_back(r);
  }
  return out;
}

// Forgets the messages and the reaction, at the end of a test.
inline void ResetRecording() {
  received.clear();
  reaction = nullptr;
}

}  // namespace recording
