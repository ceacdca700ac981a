// Resource limits of the graphics services, as a display driver has them:
// how many memory device contexts may be open at once and how many bytes of
// pels all bitmaps may hold together. Tests lower them to reach the failures.
#pragma once

#include <cstddef>

namespace gfx {

struct GraphicsLimits {
  size_t deviceContexts = 64;
  size_t bitmapBytes = size_t{4} << 30;
};

GraphicsLimits& Limits();

}  // namespace gfx
