// The mouse and key gestures of the viewer window.
#pragma once

#include "platform/types.h"

// Fills track with the frame's rectangle on the screen, the screen as the
// boundary, a 320 x 240 minimum and a whole-outline move.
void FillFrameTrack();
// Button-1 down: drag the frame's outline and move the frame where it ends.
void MoveGesture();
// Button-1 double-click: with Ctrl held and no refresh cycle running, show the
// portrait; otherwise copy the picture to the clipboard.
void DoubleClick();
// WM_CHAR: ctrlDown follows the Ctrl key.
void TrackCtrlKey(MPARAM first, MPARAM second);
