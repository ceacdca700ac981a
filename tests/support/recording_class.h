// The window procedure of the test class "REC": it records every message it
// gets, in order, and hands it to the test's reaction, else to
// WinDefWindowProc; and the layer brought up and ended around it. Shared by
// the window-services sessions of the null and the X11 display.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace testenv {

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

// Brings up the layer for a test: an anchor block, its queue and the class
// REC with CS_SIZEREDRAW.
inline void StartRecordingLayer(HAB* hab, HMQ* hmq) {
  *hab = WinInitialize(0);
  ASSERT_NE(*hab, 0u);
  *hmq = WinCreateMsgQueue(*hab, 0);
  ASSERT_NE(*hmq, 0u);
  ASSERT_TRUE(WinRegisterClass(*hab, "REC", RecordingProcedure, CS_SIZEREDRAW, 0));
}

// Ends what StartRecordingLayer brought up (a hab of 0: nothing) and forgets
// the messages and the reaction.
inline void EndRecordingLayer(HAB hab, HMQ hmq) {
  if (hab != 0) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  received.clear();
  reaction = nullptr;
}

}  // namespace testenv
