// The program's own icon resource (256) as _NET_WM_ICON wants it: width,
// height, then one 32-bit ARGB value a pixel, rows top-down.
#pragma once

#include <vector>

namespace drv {

// Empty when the program has no icon resource that reads as a picture.
std::vector<unsigned long> ProgramIcon();

}  // namespace drv
