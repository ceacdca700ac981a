#include "drivers/x11/manager_maximize.h"

namespace drv {

bool ManagerPlacesMaximized(X11Display& x, TopLevelWindow& f, FrameState before, FrameState state,
                            const RootRect& place) {
  const Atom vertical = x.atoms.netWmStateMaximizedVert, horizontal = x.atoms.netWmStateMaximizedHorz;
  if (!f.mapped || !x.facts.Supports(vertical) || !x.facts.Supports(horizontal)) return false;
  if (state == FrameState::Maximized) {
    // Once the manager says so, the place it gives is the maximised one.
    if (!f.managerMaximized) x.manager.SetState(f.window, true, vertical, horizontal);
    return true;
  }
  // The manager restores the window as it leaves the state, whoever asked,
  // and the program asks for the place it is restored to as well.
  if (before == FrameState::Maximized)
    f.restoreAsked = TopLevelWindow::Place{place.x, place.y, place.width, place.height};
  if (f.managerMaximized) {
    x.manager.SetState(f.window, false, vertical, horizontal);
    f.managerMaximized = false;
  }
  return false;
}

}  // namespace drv
