// Writes the screen surface as an 8-bit core-form BMP file: the 256-entry
// device colour table, then the pel rows bottom-up, each padded to a
// multiple of 4 bytes.
#pragma once

#include <string>

namespace drv {

// False (with a line on the standard error stream) when the file cannot be
// written.
bool WriteScreenBmp(const std::string& path);

}  // namespace drv
