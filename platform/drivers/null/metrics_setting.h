// The displays' PM_METRICS setting: "WIDTHxHEIGHT" or
// "WIDTHxHEIGHT:BORDER:TITLEBAR", decimal numbers only.
#pragma once

#include <string>

#include "drivers/driver.h"

namespace drv {

// Fills *metrics from text; an empty text gives the defaults. False for any
// other form or a value out of range, *metrics unchanged.
bool ParseMetrics(const std::string& text, Metrics* metrics);

// The line that names a PM_METRICS text ParseMetrics refused, with the form
// and the ranges it takes.
std::string MetricsError(const std::string& text);

}  // namespace drv
