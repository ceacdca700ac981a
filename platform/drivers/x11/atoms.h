// The X atoms the X11 display speaks with the window manager and with drag
// sources in, interned in one round trip when the display opens.
#pragma once

#include <X11/Xlib.h>

namespace drv {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, netWmPing;
  Atom netSupported, netSupportingWmCheck, netWorkarea, netCurrentDesktop;
  Atom netWmName, utf8String, netWmPid, netWmIcon;
  Atom netWmState, netWmStateFullscreen, netWmStateHidden, netWmStateMaximizedVert, netWmStateMaximizedHorz;
  Atom netWmStateModal, netWmWindowType, netWmWindowTypeDialog, netWmWindowTypeNormal;
  Atom netWmMoveresize, netActiveWindow, motifWmHints;
  Atom netWmStrut, netWmStrutPartial, netWmFullscreenMonitors;
  Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished;
  Atom xdndSelection, xdndTypeList, xdndActionCopy, textUriList, droppedFiles;
};

Atoms InternAtoms(Display* display);

}  // namespace drv
