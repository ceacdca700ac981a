// The X11 display's own error handlers: a protocol error (a window the
// server has already forgotten, a request it refuses) is counted and never
// ends the process; a lost connection ends the program with one line on the
// standard error stream.
#pragma once

namespace drv {

void InstallXErrorHandlers();
// Protocol errors seen since the display opened.
unsigned long XErrorCount();

}  // namespace drv
