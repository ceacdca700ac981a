// The close request a window manager sends a window when its close button
// is used: WM_PROTOCOLS with WM_DELETE_WINDOW, as a client message.
#pragma once

#include <X11/Xlib.h>

namespace testenv {

inline void SendCloseRequest(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);
}

}  // namespace testenv
