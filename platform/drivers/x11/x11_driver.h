// The X11 display: the layer's whole screen, a desktop holding all of the
// program's windows, shown in one top-level X window on the display $DISPLAY
// names, with the X pointer and keyboard as its input. Described in
// README.md beside this file.
#pragma once

#include <memory>
#include <string>

#include "drivers/driver.h"

namespace drv {

std::unique_ptr<Driver> OpenX11Driver(std::string* error);

}  // namespace drv
