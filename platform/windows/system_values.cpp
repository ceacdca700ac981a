// System values from the driver's metrics, and the system pointers.
#include "windows/core_state.h"
#include "windows/desktop_frames.h"
#include "windows/monitors.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// System pointer handles: a fixed base plus the SPTR_* value.
constexpr HPOINTER kSystemPointerBase = 0x7000;

// Values between SPTR_MOVE and SPTR_ILLEGAL are refused, so a plain range test up to SPTR_ILLEGAL
// would not be enough.
bool IsSystemPointer(SHORT iptr) { return (iptr >= SPTR_ARROW && iptr <= SPTR_MOVE) || iptr == SPTR_ILLEGAL; }

}  // namespace

LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue) {
  // Both HWND_DESKTOP and 0 name the desktop. The 0 returned for another window or an unknown
  // value looks the same as a real value of 0, such as SV_SWAPBUTTON's.
  if (!Initialized() || (hwndDesktop != HWND_DESKTOP && hwndDesktop != 0)) return 0;
  const drv::Metrics& m = Core().metrics;
  switch (iSysValue) {
    case SV_SWAPBUTTON:
      return 0;
    case SV_DBLCLKTIME:
      return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
      return 4;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
      return m.sizeBorder;
    case SV_CXBORDER:
    case SV_CYBORDER:
      return 1;
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
      return m.screenWidth;
    case SV_CYSCREEN:
      return m.screenHeight;
    case SV_CYFULLSCREEN:
      // Only the height gives up room for the title bar: a screen 600 high with a title bar of 20
      // gives 580, while the full-screen width is the screen's own.
      return m.screenHeight - m.titleBar;
    case SV_CYTITLEBAR:
      return m.titleBar;
    case SV_CXICON:
    case SV_CYICON:
    case SV_CXPOINTER:
    case SV_CYPOINTER:
      return 32;
    default:
      return 0;
  }
}

HPOINTER WinQuerySysPointer(HWND, SHORT iptr, BOOL) {
  if (!Initialized() || !IsSystemPointer(iptr)) return 0;
  return kSystemPointerBase + static_cast<HPOINTER>(iptr);
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  if (!Initialized()) return FALSE;
  SHORT shape = 0;
  if (hptrNew != 0) {
    // The range is tested before the value is narrowed to SHORT: 0x17001 less the base is 0x10001,
    // which would narrow to 1 and pass for a real pointer. The first test also keeps the unsigned
    // subtraction from wrapping.
    if (hptrNew <= kSystemPointerBase || hptrNew - kSystemPointerBase > SPTR_ILLEGAL ||
        !IsSystemPointer(static_cast<SHORT>(hptrNew - kSystemPointerBase)))
      return FALSE;
    shape = static_cast<SHORT>(hptrNew - kSystemPointerBase);
  }
  // A handle of 0 is accepted too: it reaches the driver as shape 0, and WinQueryPointer then
  // returns 0.
  Core().pointerShape = hptrNew;
  Core().driver->SetPointerShape(shape);
  return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return Initialized() ? Core().pointerShape : 0; }

// The desktop's: the work area of the active frame's monitor (else the
// pointer's); a window's: its frame's monitor's.
namespace {

// The monitor of hwnd's frame, or for the desktop the active frame's (else
// the pointer's); nullptr for a window that is none.
const drv::Monitor* MonitorOf(HWND hwnd) {
  if (!Initialized()) return nullptr;
  if (hwnd == HWND_DESKTOP || hwnd == 0) return &FrameMonitor(nullptr, RECTL{0, 0, 0, 0});
  const Window* frame = TopLevelFrame(Find(hwnd));
  return frame != nullptr ? &FrameMonitor(frame, PlaceOf(frame)) : nullptr;
}

}  // namespace

BOOL WinQueryWorkArea(HWND hwnd, PRECTL prclWork) {
  const drv::Monitor* monitor = MonitorOf(hwnd);
  if (monitor == nullptr || prclWork == nullptr) return FALSE;
  *prclWork = monitor->work;
  return TRUE;
}

BOOL WinQueryMonitorArea(HWND hwnd, PRECTL prclMonitor) {
  const drv::Monitor* monitor = MonitorOf(hwnd);
  if (monitor == nullptr || prclMonitor == nullptr) return FALSE;
  *prclMonitor = monitor->area;
  return TRUE;
}
