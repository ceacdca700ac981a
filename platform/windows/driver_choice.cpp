/*
 * Opens one display driver: one handed over beforehand comes first, then the one the setting
 * names, then the default for the build and environment. An unknown name gives no driver and a
 * message listing the known ones.
 */
#include "windows/driver_choice.h"

#include "drivers/null/null_driver.h"
#include "platform/settings.h"
#ifdef PM_WITH_X11
#include "drivers/x11/x11_driver.h"
#endif

namespace drv {
namespace {

std::unique_ptr<Driver>& NextDriver() {
  static std::unique_ptr<Driver> next;
  return next;
}

// Without a setting, a real window where there is an X display, else none.
std::string DefaultDriverName() {
#ifdef PM_WITH_X11
  if (!Setting("DISPLAY").empty()) return "x11";
#endif
  return "null";
}

}  // namespace

void SetNextDriver(std::unique_ptr<Driver> driver) { NextDriver() = std::move(driver); }

std::unique_ptr<Driver> OpenDriver(std::string* error) {
  // Moving the pointer out leaves it null, so a driver handed over serves one call and the next
  // goes by the setting again.
  if (NextDriver() != nullptr) return std::move(NextDriver());
  std::string name = Setting(settings::DisplayDriver);
  if (name.empty()) name = DefaultDriverName();
  if (name == "null") return OpenNullDriver(error);
#ifdef PM_WITH_X11
  if (name == "x11") return OpenX11Driver(error);
  *error = "PM_DISPLAY \"" + name + "\" names no display driver (known: null, x11)";
#else
  *error = "PM_DISPLAY \"" + name + "\" names no display driver of this build (known: null; x11 left out)";
#endif
  return nullptr;
}

}  // namespace drv
