// The screen settings the core reads when the layer starts: PM_METRICS
// ("WIDTHxHEIGHT" or "WIDTHxHEIGHT:BORDER:TITLEBAR", decimal numbers only)
// over the driver's own screen, and PM_SCREENSHOT.
#pragma once

#include <string>

#include "drivers/driver.h"

namespace win {

// Sets the screen size (and border and title bar) of *metrics from text; an
// empty text leaves it as it is. False for any other form or a value out of
// range, *metrics unchanged. A work area larger than the new screen is cut
// to it.
bool ParseMetrics(const std::string& text, drv::Metrics* metrics);

// The line that names a PM_METRICS text ParseMetrics refused, with the form
// and the ranges it takes.
std::string MetricsError(const std::string& text);

// Reads PM_METRICS over *metrics and checks PM_SCREENSHOT (a regular file or
// none yet) into *screenshot; false with one line naming the setting in
// *error.
bool ReadScreenSettings(drv::Metrics* metrics, std::string* screenshot, std::string* error);

}  // namespace win
