// The null display's PM_METRICS setting: "WIDTHxHEIGHT" or
// "WIDTHxHEIGHT:BORDER:TITLEBAR", decimal numbers only.
#pragma once

#include <string>

#include "drivers/driver.h"

namespace drv {

// Fills *metrics from text; an empty text gives the defaults. False for any
// other form or a value out of range, *metrics unchanged.
bool ParseMetrics(const std::string& text, Metrics* metrics);

}  // namespace drv
