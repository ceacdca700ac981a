#include <cstdlib>
#include <string>

#include "drivers/driver.h"
#include "drivers/null/null_driver.h"

namespace drv {

std::unique_ptr<Driver> OpenDriver(std::string* error) {
  const char* setting = std::getenv("PM_DISPLAY");
  std::string name = setting != nullptr && setting[0] != '\0' ? setting : "null";
  if (name == "null") return OpenNullDriver(error);
  *error = "PM_DISPLAY \"" + name + "\" names no display driver (known: null)";
  return nullptr;
}

}  // namespace drv
