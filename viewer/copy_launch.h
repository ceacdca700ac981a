// Starting a copy of the viewer with the right mouse button: the picture
// goes over the clipboard, the dropped place over the new command line.
#pragma once

#include "platform/types.h"

// WM_BUTTON2DOWN: track an outline of the frame, put the picture on the
// clipboard and start the copy at the dropped rectangle. Nothing without a
// current picture or in a viewer that was itself started with "=". The copy
// gets "=" and the picture file's listed name (no blanks, at most 12
// characters), so any name reaches it as one word that fits.
void StartViewerCopy();

// Starts programFile with the argument block "wordZero\0arguments\0\0",
// never through a shell. Returns DosExecPgm's code; when it is not 0 the
// failure name replaces the text in arguments (128 bytes).
USHORT LaunchProgram(PSZ programFile, PSZ wordZero, CHAR* arguments, USHORT flags);
