#include "drivers/screen_bmp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "drivers/regular_file.h"
#include "graphics/screen.h"
#include "services/bmp_file.h"

namespace drv {

bool WriteScreenBmp(const std::string& path) {
  const ULONG width = static_cast<ULONG>(gfx::ScreenWidth());
  const ULONG height = static_cast<ULONG>(gfx::ScreenHeight());
  const BYTE* pels = gfx::ScreenPels();
  const size_t stride = bmpfile::RowBytes(width, 8);

  std::vector<BYTE> out;
  size_t bitsOffset = 0;
  if (!bmpfile::EncodeCore(static_cast<USHORT>(width), static_cast<USHORT>(height), 8, gfx::DeviceColourTable(), 0,
                           &out, &bitsOffset)) {
    std::fprintf(stderr, "screenshot %s: the screen does not fit a BMP file\n", path.c_str());
    return false;
  }
  for (ULONG row = 0; row < height; ++row) {
    std::memcpy(out.data() + bitsOffset + row * stride, pels + static_cast<size_t>(row) * width, width);
  }

  std::string reason;
  if (WriteRegularFile(path, out.data(), out.size(), &reason)) return true;
  std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), reason.c_str());
  return false;
}

}  // namespace drv
