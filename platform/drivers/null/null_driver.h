// The null display: no window on any screen. The screen size and metrics come
// from PM_METRICS, input from the script PM_INPUT names, and the whole screen
// goes to the BMP file PM_SCREENSHOT names when the message loop ends.
#pragma once

#include <memory>
#include <string>

#include "drivers/driver.h"

namespace drv {

std::unique_ptr<Driver> OpenNullDriver(std::string* error);

}  // namespace drv
