// Who sized the viewer's frame. The viewer places its frame itself, fitted
// around the picture (or over the whole screen); a size the user or the
// desktop's window manager gives it (a border drag, maximising, the
// manager's resize, a place the manager chose that differs from the one
// asked for) is kept, and the picture is fitted into it, until a new picture
// is chosen (unless the frame is maximised) or the frame is restored.
#pragma once

#include "platform/platform.h"

// Places the frame, shown and active on top (in the clipboard-only mode
// hidden); the size this gives is the viewer's own.
void PlaceViewerFrame(LONG x, LONG y, LONG cx, LONG cy);

// The client's WM_SIZE: a size the viewer did not place becomes the given
// size, restoring from maximised ends it.
void ViewerClientSized();

// A new picture gets a frame of its own size, unless the frame is maximised.
void FitFrameToNewPicture();

// Makes the viewer's smallest frame the frame's least size for border drags
// and the desktop's window manager.
void SetViewerMinTrackSize();
