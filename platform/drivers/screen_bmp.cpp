/*
 * Builds the whole BMP in memory from the screen's pels, then hands it to WriteRegularFile in one
 * piece.
 */
#include "drivers/screen_bmp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "drivers/regular_file.h"
#include "graphics/colours.h"
#include "graphics/screen.h"
#include "platform/bmp_file.h"

namespace drv {

bool WriteScreenBmp(const std::string& path) {
  const ULONG width = static_cast<ULONG>(gfx::ScreenWidth());
  const ULONG height = static_cast<ULONG>(gfx::ScreenHeight());
  const BYTE* pels = gfx::ScreenPels();
  const size_t stride = static_cast<size_t>(BmpRowBytes(width, 8));
  // Zero filling also sets the padding: a width of 1022 has a stride of 1024, and the row copy
  // leaves the last 2 bytes alone.
  std::vector<BYTE> out(BmpPixels8 + stride * height, 0);
  // The core header holds width and height in 16 bits, so the range is tested before the casts
  // could cut them.
  if (width > 0xFFFF || height > 0xFFFF ||
      WriteBmpCoreHeader(out.data(), static_cast<USHORT>(width), static_cast<USHORT>(height), 8,
                         gfx::DeviceTable(), 0) == 0) {
    std::fprintf(stderr, "screenshot %s: the screen does not fit a BMP file\n", path.c_str());
    return false;
  }
  for (ULONG row = 0; row < height; ++row)
    std::memcpy(out.data() + BmpPixels8 + row * stride, pels + static_cast<size_t>(row) * width, width);

  std::string reason;
  if (WriteRegularFile(path, out.data(), out.size(), &reason)) return true;
  std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), reason.c_str());
  return false;
}

}  // namespace drv
