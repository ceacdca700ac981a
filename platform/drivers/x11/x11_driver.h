// The X11 display: every frame of the desktop a top-level X window of its
// own on the display $DISPLAY names (HWND_DESKTOP is the root), managed by
// the window manager, with the X pointer and keyboard as its input.
// Described in README.md beside this file.
#pragma once

#include <memory>
#include <string>

#include "drivers/driver.h"

namespace drv {

std::unique_ptr<Driver> OpenX11Driver(std::string* error);

}  // namespace drv
