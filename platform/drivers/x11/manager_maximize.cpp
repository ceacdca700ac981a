#include "drivers/x11/manager_maximize.h"

namespace drv {

bool ManagerPlacesMaximized(X11Display& x, TopLevelWindow& f, FrameState state) {
  const Atom vertical = x.atoms.netWmStateMaximizedVert, horizontal = x.atoms.netWmStateMaximizedHorz;
  if (!f.mapped || !x.facts.Supports(vertical) || !x.facts.Supports(horizontal)) return false;
  if (state == FrameState::Maximized) {
    // Once the manager says so, the place it gives is the maximised one.
    if (!f.managerMaximized) x.manager.SetState(f.window, true, vertical, horizontal);
    return true;
  }
  if (f.managerMaximized) {
    x.manager.SetState(f.window, false, vertical, horizontal);
    f.managerMaximized = false;
  }
  return false;
}

}  // namespace drv
