// The requests the X11 display sends the window manager about a frame's
// window: client messages to the root, as the manager's protocol has them.
// Each says it comes from a normal program (source indication 1).
#pragma once

#include <X11/Xlib.h>

#include "drivers/x11/atoms.h"

namespace drv {

class ManagerRequests {
 public:
  ManagerRequests(Display* display, const Atoms& atoms);

  // _NET_WM_STATE: adds or removes a state of the window (and a second one
  // with it, as maximising takes both directions).
  void SetState(Window window, bool add, Atom state, Atom second = 0);
  // _NET_WM_MOVERESIZE: the manager moves or sizes the window from the
  // pointer at root x, y, in direction (its protocol's numbers), button 1
  // held.
  void MoveResize(Window window, int rootX, int rootY, long direction);
  // _NET_WM_FULLSCREEN_MONITORS: full screen covers the monitor of that
  // index (as Xinerama counts them) alone.
  void FullScreenMonitor(Window window, long monitor);
  // _NET_ACTIVE_WINDOW, at the time of the user's last input.
  void Activate(Window window, Time time);
  // Answers the manager's _NET_WM_PING.
  void Pong(const XClientMessageEvent& ping);

 private:
  void Send(Window window, Atom type, long l0, long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0);

  Display* display_;
  Window root_;
  const Atoms& atoms_;
};

}  // namespace drv
