#include <cstdlib>
#include <string>

#include "drivers/driver.h"
#include "drivers/null/null_driver.h"
#include "drivers/x11/x11_driver.h"

namespace drv {
namespace {

std::unique_ptr<Driver>& NextDriver() {
  static std::unique_ptr<Driver> next;
  return next;
}

}  // namespace

void SetNextDriver(std::unique_ptr<Driver> driver) { NextDriver() = std::move(driver); }

std::unique_ptr<Driver> OpenDriver(std::string* error) {
  if (NextDriver() != nullptr) return std::move(NextDriver());
  const char* setting = std::getenv("PM_DISPLAY");
  std::string name = setting != nullptr && setting[0] != '\0' ? setting : "null";
  if (name == "null") return OpenNullDriver(error);
  if (name == "x11") return OpenX11Driver(error);
  *error = "PM_DISPLAY \"" + name + "\" names no display driver (known: null, x11)";
  return nullptr;
}

}  // namespace drv
