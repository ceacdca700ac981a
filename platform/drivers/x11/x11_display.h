// The X11 display's record: the connection and what the display knows of
// the desktop (its atoms, the manager's facts, the root's geometry), the
// frames' top-level windows, and the input translated from X events that
// waits for the core. The driver's slots and the event translation both
// work on it.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "drivers/driver.h"
#include "drivers/x11/atoms.h"
#include "drivers/x11/desktop_facts.h"
#include "drivers/x11/manager_requests.h"
#include "drivers/x11/monitors.h"
#include "drivers/x11/root_geometry.h"
#include "drivers/x11/top_level_window.h"
#include "drivers/x11/work_areas.h"

namespace drv {

struct X11Display {
  X11Display(Display* display, int scale);

  Display* d;
  Window root;
  Atoms atoms;
  DesktopFacts facts;
  RootGeometry geometry;
  ManagerRequests manager;
  MonitorReader monitorReader;
  std::vector<RootRect> monitors;  // as last read, the primary first
  // As last read; none since a change of the work areas was seen, until
  // they are next asked for.
  mutable std::optional<WorkAreaFacts> workAreaFacts;
  GC gc = nullptr;

  std::map<HWND, TopLevelWindow> frames;
  std::map<Window, HWND> byWindow;
  std::vector<HWND> stacked;  // the frames the layer shows, front first
  HWND active = 0;            // the layer's active frame
  HWND focused = 0;           // the frame whose window has the X keyboard focus

  bool detectableRepeat = false;
  bool exposed = false;  // exposures were put back since the last settle
  std::deque<InputEvent> pending;
  std::map<unsigned, InputEvent> keysDown;  // by X key code
  int lastRootX = 0, lastRootY = 0;
  POINTL lastPointer{0, 0};
  Time lastTime = CurrentTime;
  // When the manager is to have answered the moves asked of shown windows
  // (the last move asked and a while): one that neither carries out nor
  // answers them (Weston's) is then read for where the windows really are.
  // max() while no move waits.
  std::chrono::steady_clock::time_point movesDue = std::chrono::steady_clock::time_point::max();

  // The monitor (its index in monitors) holding most of a place on the
  // layer's screen.
  size_t MonitorHolding(const RECTL& place) const;
  // The frame whose top-level window this is, or nullptr.
  TopLevelWindow* FrameOf(Window window);
  // Gives the frame's window the keyboard: through the manager where it
  // activates windows, else directly. A window not mapped yet gets it on its
  // map.
  void Focus(HWND hwnd);
  // Asks the server to put the frame's window at r; the ConfigureNotify
  // that answers is known as the program's own. A move of a window the
  // manager shows is checked at movesDue.
  void Ask(TopLevelWindow& f, const RootRect& r);
  // Waits until the server has done what was sent (the frames' images may
  // be reused then).
  void Settle();
  void QueueFrameEvent(EventType type, HWND frame);
  // The work areas or the monitors may have changed: they are read again.
  void QueueWorkAreaChanged();
  // Other programs' windows on the root tell of the struts they reserve.
  void WatchStruts(Window window);
};

}  // namespace drv
