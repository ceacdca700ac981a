/*
 * Builds the single top-level window in three steps: the X window itself, the hints a window
 * manager reads from it, and the close protocol. The hints are set before the caller maps the
 * window, because managers read them at that moment. The two protocol atoms go back with the
 * window so that the caller can recognise the close message among its events.
 */
#include "drivers/x11/desktop_window.h"

#include <X11/Xutil.h>

#include <cctype>
#include <cerrno>  // program_invocation_short_name
#include <string>

namespace drv {

DesktopWindow CreateDesktopWindow(Display* display, Visual* visual, int depth, unsigned width, unsigned height,
                                  long eventMask) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = eventMask;
  DesktopWindow desktop;
  desktop.window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, depth,
                                 InputOutput, visual, CWBackPixel | CWEventMask, &attributes);

  // The desktop has the one size the programs were given.
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize;
  // Equal minimum and maximum sizes tell the manager that the window cannot be resized.
  size->min_width = size->max_width = static_cast<int>(width);
  size->min_height = size->max_height = static_cast<int>(height);
  XSetWMNormalHints(display, desktop.window, size);
  XFree(size);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(display, desktop.window, hints);
  XFree(hints);

  std::string name = program_invocation_short_name;
  std::string className = name;
  // The class is the program name with a capital first letter, \"demo\" giving \"Demo\". The cast
  // to unsigned char keeps toupper defined for bytes above 0x7F.
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  XStoreName(display, desktop.window, name.c_str());
  XClassHint classHint{name.data(), className.data()};
  XSetClassHint(display, desktop.window, &classHint);

  desktop.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  desktop.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Without this a manager's close would usually cut the X connection instead of sending a
  // message.
  XSetWMProtocols(display, desktop.window, &desktop.wmDeleteWindow, 1);
  return desktop;
}

}  // namespace drv
