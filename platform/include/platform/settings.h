// The layer's settings: it is configured by environment variables only
// (README.md's table says what each means and its default). Every setting,
// and the desktop's own variables the layer follows (DISPLAY, HOME, XDG_*),
// is read through Setting.
#pragma once

#include <string>

namespace settings {
constexpr const char* DisplayDriver = "PM_DISPLAY";
constexpr const char* Metrics = "PM_METRICS";
constexpr const char* Input = "PM_INPUT";
constexpr const char* InputLine = "PM_INPUT_LINE";
constexpr const char* Screenshot = "PM_SCREENSHOT";
constexpr const char* Scale = "PM_SCALE";
constexpr const char* Drives = "PM_DRIVES";
constexpr const char* Clipboard = "PM_CLIPBOARD";
constexpr const char* KeepOrientation = "PM_KEEP_ORIENTATION";
}  // namespace settings

// The value of the environment variable name; empty when it is unset or
// empty, which every setting takes as its default.
std::string Setting(const char* name);
