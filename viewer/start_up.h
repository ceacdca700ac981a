// The viewer's life: the program file, Presentation Manager and the frame
// window, the message loop, and tear-down.
#pragma once

#include "platform/types.h"

// Resolves the running program's own absolute file into programFile. Called
// before anything changes the current directory. 1, or 0 when the system
// cannot say (copies of the viewer then cannot be started).
USHORT ResolveProgramFile();

// Changes to the start directory when one was given, brings up Presentation
// Manager, registers the client class, creates the frame hidden, then places
// and shows it; in the clipboard-only mode it places the frame hidden, puts
// the picture on the clipboard and posts WM_QUIT. On a failure of the window system: a message on the standard
// error stream, everything made so far torn down, and 0.
USHORT OpenViewerWindow();

// Gets and dispatches messages until WM_QUIT.
void RunMessageLoop();

// Destroys the frame, the queue and the anchor block.
void CloseViewerWindow();

// The process's exit status: 1 when the clipboard-only mode put nothing on
// the clipboard (said in a line on the standard error stream), 0 otherwise.
int ViewerExitStatus();
