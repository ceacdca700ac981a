/*
 * Resolves which display driver the core gets: one set beforehand, else the one PM_DISPLAY names,
 * else x11 or null depending on DISPLAY. Failures of a chosen driver come back unchanged, with no
 * fallback to another.
 */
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

// Without a setting, a real window where there is an X display, else none.
std::string DefaultDriverName() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0' ? "x11" : "null";
}

}  // namespace

void SetNextDriver(std::unique_ptr<Driver> driver) { NextDriver() = std::move(driver); }

std::unique_ptr<Driver> OpenDriver(std::string* error) {
  // The move empties the slot, so a set driver is handed out for one call only.
  if (NextDriver() != nullptr) return std::move(NextDriver());
  const char* setting = std::getenv("PM_DISPLAY");
  std::string name = setting != nullptr && setting[0] != '\0' ? setting : DefaultDriverName();
  if (name == "null") return OpenNullDriver(error);
  if (name == "x11") return OpenX11Driver(error);
  *error = "PM_DISPLAY \"" + name + "\" names no display driver (known: null, x11)";
  return nullptr;
}

}  // namespace drv
