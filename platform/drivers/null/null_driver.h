// The null display: no window on any screen, a screen of the interface's
// default metrics (1024 x 768, border 4, title bar 20), and input from the
// script PM_INPUT names.
#pragma once

#include <memory>
#include <string>

#include "drivers/driver.h"

namespace drv {

std::unique_ptr<Driver> OpenNullDriver(std::string* error);

}  // namespace drv
