/*
 * Switches a window in and out of full screen by the manager's state where that is supported, else
 * by override-redirect, which takes the window from the manager, and a size of its own.
 */
#include "drivers/x11/full_screen.h"

#include <X11/Xatom.h>

namespace drv {
namespace {

// The attribute holds from the next map on.
void SetOverrideRedirect(X11Display& x, TopLevelWindow& f, bool on) {
  if (f.mapped) XUnmapWindow(x.d, f.window);
  // Stays false until MapNotify arrives; the callers map a shown window again.
  f.mapped = false;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = on ? True : False;
  XChangeWindowAttributes(x.d, f.window, CWOverrideRedirect, &attributes);
  f.overrideRedirect = on;
}

}  // namespace

void EnterFullScreen(X11Display& x, TopLevelWindow& f) {
  const size_t monitor = x.MonitorHolding(f.place);
  if (x.facts.Supports(x.atoms.netWmStateFullscreen)) {
    if (f.mapped) {
      if (x.facts.Supports(x.atoms.netWmFullscreenMonitors))
        x.manager.FullScreenMonitor(f.window, static_cast<long>(monitor));
      x.manager.SetState(f.window, true, x.atoms.netWmStateFullscreen);
    } else {
      // A window not mapped takes no state request: the property is set directly, for the manager
      // to read at the map.
      Atom state = x.atoms.netWmStateFullscreen;
      XChangeProperty(x.d, f.window, x.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&state), 1);
    }
    XFlush(x.d);
    return;
  }
  SetOverrideRedirect(x, f, true);
  x.Ask(f, x.geometry.ToRoot(x.geometry.InnerFromRoot(x.monitors[monitor])));
  if (f.shown) {
    XMapRaised(x.d, f.window);
    // Managers give an override-redirect window no focus.
    x.Focus(f.frame);
  }
}

void LeaveFullScreen(X11Display& x, TopLevelWindow& f) {
  // The flag tells which way the window went in, whatever the manager supports now.
  if (f.overrideRedirect) {
    SetOverrideRedirect(x, f, false);
    if (f.shown) XMapRaised(x.d, f.window);
    return;
  }
  if (f.mapped)
    x.manager.SetState(f.window, false, x.atoms.netWmStateFullscreen);
  else
    XDeleteProperty(x.d, f.window, x.atoms.netWmState);
}

}  // namespace drv
