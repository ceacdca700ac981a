// Start-up and end of the tiler.
#pragma once

#include "platform/types.h"

// Takes the save path from the command line, brings up the window system
// and shows the frame at its gallery placement. 1 on success; 0 after a
// line on the standard error stream, with nothing left open.
USHORT StartTiler(int argc, char** argv);
// Dispatches messages until WM_QUIT.
void RunTiler();
// Destroys the frame and ends the program's use of the window system.
void EndTiler();
// The whole run: 0 at a normal end or after --help and --version, 1 when the
// tiler could not start, 2 for an unknown option (the usage on the standard
// error stream).
int TilerMain(int argc, char** argv);
