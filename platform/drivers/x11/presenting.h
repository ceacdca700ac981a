// Presenting the layer's screen: each frame's X window takes the part of a
// changed rectangle where no other frame of the program lies in front of it,
// so a covered frame keeps what it last showed there wherever the manager
// stacks it.
#pragma once

#include "drivers/x11/x11_display.h"

namespace drv {

// What the frame's window shows of the layer's screen: the frame, or in
// full-screen play the whole of its monitor.
RECTL ShownPart(const X11Display& x, const TopLevelWindow& f);

// Puts the rectangle (layer screen, exclusive right and top) to the frames'
// windows; what is put reaches the server before this returns (one round
// trip for the whole rectangle).
void PresentFrames(X11Display& x, const RECTL& dirty);

}  // namespace drv
