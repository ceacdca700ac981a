// The message queue and the message loop: posted and input messages in
// order, then WM_PAINT for windows that need painting, then WM_TIMER; when
// there is none of these the driver is asked for input until the next timer
// is due.
#include "drivers/screen_bmp.h"
#include "graphics/screen.h"
#include "windows/core_state.h"
#include "windows/desktop_frames.h"
#include "windows/frame.h"
#include "windows/input.h"
#include "windows/painting.h"
#include "windows/timers.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// More posted messages than this are refused (WinPostMsg returns FALSE).
constexpr size_t kQueueLimit = 4096;

struct Filter {
  HWND window;
  USHORT first, last;

  bool Window(HWND hwnd) const { return window == 0 || IsWithin(Find(hwnd), window); }
  bool Message(USHORT msg) const { return (first == 0 && last == 0) || (msg >= first && msg <= last); }
};

bool TakePosted(const Filter& filter, QMSG* message) {
  auto& posted = Core().posted;
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if ((it->hwnd == 0 || filter.Window(it->hwnd)) && filter.Message(it->msg)) {
      *message = *it;
      posted.erase(it);
      return true;
    }
  }
  return false;
}

bool TakePaint(const Filter& filter, QMSG* message) {
  if (!filter.Message(WM_PAINT)) return false;
  Window* w = NextWindowToPaint();
  if (w == nullptr || !filter.Window(w->handle)) return false;
  *message = QMSG{w->handle, WM_PAINT, 0, 0, Now(), Core().pointer};
  return true;
}

void Present() {
  RECTL dirty = gfx::TakeDirtyRect();
  if (IsEmpty(dirty)) return;
  AnnounceStacking();
  Core().driver->Present(dirty);
}

// The screen is up to date before the loop waits: frames painted for the
// first time can show.
void PresentAndShow() {
  Present();
  AnnounceShowing();
}

}  // namespace

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast) {
  if (!ValidAnchorBlock(hab) || pqmsg == nullptr || Core().queue == 0) return FALSE;
  const Filter filter{hwndFilter, msgFilterFirst, msgFilterLast};
  auto timerFilter = [&](HWND hwnd) { return filter.Window(hwnd) && filter.Message(WM_TIMER); };
  for (;;) {
    if (TakePosted(filter, pqmsg)) {
      if (pqmsg->msg != WM_QUIT) return TRUE;
      Present();
      // The screen as the loop leaves it, before any window is destroyed.
      if (!Core().screenshot.empty()) drv::WriteScreenBmp(Core().screenshot);
      return FALSE;
    }
    if (TakePaint(filter, pqmsg) || TakeDueTimer(timerFilter, pqmsg)) return TRUE;
    PresentAndShow();
    drv::InputEvent event;
    if (Core().driver->NextEvent(MillisecondsToNextTimer(timerFilter), &event)) HandleInputEvent(event);
  }
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  if (!ValidAnchorBlock(hab) || pqmsg == nullptr) return 0;
  const USHORT outer = Core().dispatching;
  Core().dispatching = pqmsg->msg;
  const MRESULT result = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
  if (Initialized()) Core().dispatching = outer;
  return result;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (!Initialized() || Core().queue == 0 || (hwnd != 0 && Find(hwnd) == nullptr)) return FALSE;
  if (Core().posted.size() >= kQueueLimit) return FALSE;
  Core().posted.push_back(QMSG{hwnd, msg, mp1, mp2, Now(), Core().pointer});
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (w == nullptr || w->procedure == nullptr) return 0;
  return w->procedure(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_PAINT:
      w->invalid = false;
      return 0;
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      if (USHORT1FROMMP(mp1) == SC_CLOSE) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CHAR: {
      // A client's keys go on to its frame.
      Window* parent = Find(w->parent);
      if (IsFrame(parent) && parent->client == hwnd) return WinSendMsg(parent->handle, msg, mp1, mp2);
      return FALSE;
    }
    default:
      return 0;
  }
}
