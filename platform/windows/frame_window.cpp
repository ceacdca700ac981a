// The frame window's procedure: painting its parts, moving by the title bar,
// sizing by the border, the system-menu box (and its menu) and the min/max
// buttons, and the system commands.
#include <algorithm>

#include "windows/desktop_frames.h"
#include "windows/frame.h"
#include "windows/procedures.h"
#include "windows/system_menu.h"
#include "windows/window_tree.h"

namespace win {
namespace {

// Drags the frame's outline with the pointer (edges TF_MOVE to move it) and
// puts the frame where the outline was dropped. A drag the pointer began
// (fromPointer) at the point from may go to the desktop's window manager;
// one the system menu began puts the pointer on the outline and ends with a
// click or Enter.
void TrackFrame(Window* frame, USHORT edges, bool fromPointer, const POINTL& from) {
  const HWND hwnd = frame->handle;
  // A desktop's window manager moves and sizes its windows itself (snapping
  // to edges and other windows as it does for every program).
  if (fromPointer && IsDesktopFrame(frame) && Core().driver->HandOverFrameDrag(hwnd, edges, from.x, from.y)) return;
  POINTL origin = ScreenOrigin(frame);
  // A move that began at from, the pointer gone on since: the outline
  // starts where the pointer has taken it.
  if (edges == TF_MOVE) {
    origin.x += Core().pointer.x - from.x;
    origin.y += Core().pointer.y - from.y;
  }
  TRACKINFO track{};
  track.cxBorder = track.cyBorder = static_cast<SHORT>(FrameBorder(frame) > 0 ? FrameBorder(frame) : 1);
  track.cxGrid = track.cyGrid = 1;
  track.cxKeyboard = track.cyKeyboard = 8;
  track.rclTrack = RECTL{origin.x, origin.y, origin.x + frame->cx, origin.y + frame->cy};
  track.rclBoundary = RECTL{0, 0, Core().metrics.screenWidth, Core().metrics.screenHeight};
  const SIZEL smallest = MinTrackSize(frame);
  track.ptlMinTrackSize = POINTL{smallest.cx, smallest.cy};
  const SIZEL largest = MaxTrackSize(frame);
  track.ptlMaxTrackSize = POINTL{largest.cx, largest.cy};
  track.fs = static_cast<USHORT>(edges | (fromPointer ? 0 : TF_SETPOINTERPOS));
  if (!WinTrackRect(HWND_DESKTOP, 0, &track) || Find(hwnd) == nullptr) return;
  const RECTL& r = track.rclTrack;
  USHORT fs = edges == TF_MOVE ? SWP_MOVE : SWP_MOVE | SWP_SIZE;
  WinSetWindowPos(hwnd, HWND_TOP, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                  static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom), fs);
}

// A press on a desktop frame's title bar becomes a move once the pointer
// leaves the double-click box with the button held; until then it may be
// the first click of a double-click, which maximises or restores. (Handed
// to the window manager at the press, a quick click's release could come
// before the manager takes the drag, which then follows the pointer and
// takes the next click.)
void StartTitleBarMoveIfDragged(Window* frame) {
  CoreState& core = Core();
  if (core.titleBarPress != frame->handle) return;
  if (std::abs(core.pointer.x - core.lastDownAt.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
      std::abs(core.pointer.y - core.lastDownAt.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK))
    return;
  core.titleBarPress = 0;
  TrackFrame(frame, TF_MOVE, true, core.lastDownAt);
}

void ToggleMaximized(Window* frame) {
  WinSetWindowPos(frame->handle, HWND_TOP, 0, 0, 0, 0, frame->maximized ? SWP_RESTORE : SWP_MAXIMIZE);
}

}  // namespace

MRESULT FrameProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  POINTL at{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
  USHORT edges = 0;
  switch (msg) {
    case WM_PAINT:
      PaintFrame(w);
      return 0;
    case WM_BUTTON1DOWN:
      if (w->minimized) return TRUE;
      switch (HitTestFrame(w, at, &edges)) {
        case FramePart::TitleBar:
          if (w->maximized) break;
          if (IsDesktopFrame(w)) Core().titleBarPress = hwnd;
          else TrackFrame(w, TF_MOVE, true, Core().pointer);
          break;
        case FramePart::Border:
          TrackFrame(w, edges, true, Core().pointer);
          break;
        case FramePart::SystemMenu:
          OpenSystemMenu(w);
          break;
        case FramePart::MinButton:
          WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
          break;
        case FramePart::MaxButton:
          ToggleMaximized(w);
          break;
        default:
          break;
      }
      return TRUE;
    case WM_MOUSEMOVE:
      StartTitleBarMoveIfDragged(w);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      Core().titleBarPress = 0;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      Core().titleBarPress = 0;
      if (w->minimized) {
        WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
        return TRUE;
      }
      switch (HitTestFrame(w, at, &edges)) {
        case FramePart::SystemMenu:
          WinPostMsg(hwnd, WM_SYSCOMMAND, SC_CLOSE, MPFROM2SHORT(CMDSRC_MENU, TRUE));
          break;
        case FramePart::TitleBar:
          ToggleMaximized(w);
          break;
        default:
          break;
      }
      return TRUE;
    case WM_SYSCOMMAND:
      switch (USHORT1FROMMP(mp1)) {
        case SC_CLOSE:
          WinPostMsg(Find(w->client) != nullptr ? w->client : hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MAXIMIZE:
          WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE);
          return 0;
        case SC_MINIMIZE:
          WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
          return 0;
        case SC_RESTORE:
          WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
          return 0;
        case SC_MOVE:
          if (!w->maximized) TrackFrame(w, TF_MOVE, false, Core().pointer);
          return 0;
        case SC_SIZE:
          if (!w->maximized && !w->minimized && (w->frameFlags & FCF_SIZEBORDER))
            TrackFrame(w, TF_RIGHT | TF_BOTTOM, false, Core().pointer);
          return 0;
        case SC_SYSMENU:
          if (w->frameFlags & FCF_SYSMENU) OpenSystemMenu(w);
          return 0;
        default:
          return 0;
      }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace win

using namespace win;

namespace {

// One of the frame's track sizes (its smallest or largest), told to the driver.
BOOL SetTrackSize(HWND hwndFrame, LONG cx, LONG cy, SIZEL Window::*size) {
  Window* w = Find(hwndFrame);
  if (!IsFrame(w)) return FALSE;
  const SIZEL wanted{std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
  SIZEL& kept = w->*size;
  if (kept.cx == wanted.cx && kept.cy == wanted.cy) return TRUE;
  kept = wanted;
  AnnounceSizeLimits(w);
  return TRUE;
}

}  // namespace

BOOL WinSetMinTrackSize(HWND hwndFrame, LONG cx, LONG cy) { return SetTrackSize(hwndFrame, cx, cy, &Window::minTrack); }

BOOL WinSetMaxTrackSize(HWND hwndFrame, LONG cx, LONG cy) { return SetTrackSize(hwndFrame, cx, cy, &Window::maxTrack); }
