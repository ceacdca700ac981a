// Invalid areas, the choice of the next window to paint, and the
// presentation spaces handed out for windows. Internal to the window
// services.
#pragma once

#include "windows/core_state.h"

namespace win {

// Marks part of a window (window coordinates) for painting. Windows painted
// after it that overlap the area on the screen are marked too, so that the
// paint order keeps the front-most window on top.
void InvalidateWindowArea(Window* w, RECTL area, bool includeChildren);
void InvalidateWholeWindow(Window* w, bool includeChildren);
// Marks a part of the screen: the desktop and every window over it.
void InvalidateScreenArea(RECTL screen);

// The first window in paint order that shows and needs painting, or nullptr.
Window* NextWindowToPaint();

// Keeps the presentation spaces of windows at their windows' places after
// the tree changed.
void UpdatePresentationSpaces();

}  // namespace win

namespace win {

// Ends every presentation space handed out for a window (WinTerminate).
void CloseAllPresentationSpaces();

}  // namespace win
