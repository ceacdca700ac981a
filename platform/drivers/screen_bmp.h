// Writes the screen surface as an 8-bit OS/2 1.x BMP file: 14-byte file
// header, 12-byte core header, the 256-entry device colour table, pixel rows
// bottom-up from offset 794, each padded to a multiple of 4 bytes.
#pragma once

#include <string>

namespace drv {

// False (with a line on the standard error stream) when the file cannot be
// written.
bool WriteScreenBmp(const std::string& path);

}  // namespace drv
