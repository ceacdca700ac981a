#include "drivers/screen_bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/screen.h"

namespace drv {
namespace {

void Put16(std::vector<BYTE>& out, ULONG v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, ULONG v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool WriteScreenBmp(const std::string& path) {
  const ULONG width = static_cast<ULONG>(gfx::ScreenWidth());
  const ULONG height = static_cast<ULONG>(gfx::ScreenHeight());
  const BYTE* pels = gfx::ScreenPels();
  const RGB* colours = gfx::DeviceColourTable();
  const ULONG stride = (width + 3) / 4 * 4;
  const ULONG bitsOffset = 14 + 12 + 256 * 3;

  std::vector<BYTE> out;
  out.reserve(bitsOffset + stride * height);
  out.push_back('B');
  out.push_back('M');
  Put32(out, bitsOffset + stride * height);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, bitsOffset);
  Put32(out, 12);
  Put16(out, width);
  Put16(out, height);
  Put16(out, 1);
  Put16(out, 8);
  for (int i = 0; i < 256; ++i) {
    out.push_back(colours[i].bBlue);
    out.push_back(colours[i].bGreen);
    out.push_back(colours[i].bRed);
  }
  for (ULONG row = 0; row < height; ++row) {
    const BYTE* src = pels + static_cast<size_t>(row) * width;
    out.insert(out.end(), src, src + width);
    out.insert(out.end(), stride - width, 0);
  }

  FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), std::strerror(errno));
  return ok;
}

}  // namespace drv
