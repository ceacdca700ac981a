// Which display driver the window services open: the one PM_DISPLAY names,
// or the one a test hands over. Internal to the layer.
#pragma once

#include <memory>
#include <string>

#include "drivers/driver.h"

namespace drv {

// Opens the driver PM_DISPLAY names (without it, x11 where DISPLAY names an
// X display and the build has the X11 display, else null). On failure
// returns nullptr with the reason in *error.
std::unique_ptr<Driver> OpenDriver(std::string* error);
// For tests of the core: the next OpenDriver returns this driver instead.
void SetNextDriver(std::unique_ptr<Driver> driver);

}  // namespace drv
