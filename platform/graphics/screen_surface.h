// The screen's surface and its changed area, for the graphics calls.
#pragma once

#include "graphics/surface.h"

namespace gfx {

// nullptr before InitScreen.
Surface* TheScreen();
void MarkScreenDirty(const RECTL& rect);

}  // namespace gfx
