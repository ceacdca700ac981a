/*
 * Replaces Xlib's two process-wide error handlers, whose defaults would end the program on any
 * protocol error, and keeps the running error total.
 */
#include "drivers/x11/x_errors.h"

#include <X11/Xlib.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

namespace drv {
namespace {

unsigned long errors = 0;

int CountError(Display*, XErrorEvent*) {
  ++errors;
  return 0;
}

[[noreturn]] int ConnectionLost(Display*) {
  std::fprintf(stderr, "%s: the connection to the X display was lost\n", program_invocation_short_name);
  // _Exit skips atexit handlers and static destructors, so none runs against the dead connection.
  std::_Exit(1);
}

}  // namespace

void InstallXErrorHandlers() {
  XSetErrorHandler(CountError);
  XSetIOErrorHandler(ConnectionLost);
}

unsigned long XErrorCount() { return errors; }

}  // namespace drv
