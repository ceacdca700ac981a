// icon_pngs: turns a program's icon resource (a BMP of 1, 4, 8 or 24 bits)
// into the PNG files of the desktop's icon theme.
//
//   icon_pngs ICON.bmp OUTDIR NAME SIZE...
//
// writes OUTDIR/SIZExSIZE/apps/NAME.png for every SIZE. Each pel of a PNG is
// the average of the icon's pels under it, weighted by the area they cover,
// taken in linear light: a size that is a whole multiple of the icon's
// repeats each pel as a sharp square, a smaller size gets edges of the right
// grey instead of dropped or doubled lines.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp_file.h"

namespace {

struct Linear {
  double r, g, b;
};

double ToLinear(BYTE v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

BYTE ToSrgb(double linear) {
  const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  const long v = std::lround(c * 255.0);
  return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The icon's pels in linear light, top row first.
std::vector<Linear> Pels(const std::vector<BYTE>& image, const BmpPicture& picture) {
  const BmpLayout& p = picture.layout;
  std::vector<Linear> pels(static_cast<size_t>(p.width) * p.height);
  const size_t rowBytes = static_cast<size_t>(p.rowBytes);
  for (size_t y = 0; y < p.height; ++y) {
    const BYTE* row = image.data() + p.bitsOffset + (p.height - 1 - y) * rowBytes;
    for (size_t x = 0; x < p.width; ++x) {
      RGB c;
      if (p.bitCount == 24) {
        c = RGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
      } else {
        const size_t bit = x * p.bitCount;
        const unsigned index = (row[bit / 8] >> (8 - p.bitCount - bit % 8)) & ((1u << p.bitCount) - 1);
        c = picture.colours[index];
      }
      pels[y * p.width + x] = Linear{ToLinear(c.bRed), ToLinear(c.bGreen), ToLinear(c.bBlue)};
    }
  }
  return pels;
}

// The share of source pel s that destination pel d covers along one axis,
// when size source pels map onto target destination pels.
double Overlap(size_t d, size_t s, size_t source, size_t target) {
  const double scale = static_cast<double>(source) / target;
  const double from = std::max(d * scale, static_cast<double>(s));
  const double to = std::min((d + 1) * scale, static_cast<double>(s + 1));
  return to > from ? to - from : 0.0;
}

std::vector<BYTE> Scaled(const std::vector<Linear>& pels, size_t width, size_t height, size_t size) {
  std::vector<BYTE> rgb(size * size * 3);
  for (size_t dy = 0; dy < size; ++dy) {
    for (size_t dx = 0; dx < size; ++dx) {
      Linear sum{0, 0, 0};
      double weight = 0;
      const size_t sy0 = dy * height / size, sy1 = std::min(height, ((dy + 1) * height + size - 1) / size);
      const size_t sx0 = dx * width / size, sx1 = std::min(width, ((dx + 1) * width + size - 1) / size);
      for (size_t sy = sy0; sy < sy1; ++sy) {
        const double wy = Overlap(dy, sy, height, size);
        for (size_t sx = sx0; sx < sx1; ++sx) {
          const double w = wy * Overlap(dx, sx, width, size);
          const Linear& c = pels[sy * width + sx];
          sum.r += w * c.r;
          sum.g += w * c.g;
          sum.b += w * c.b;
          weight += w;
        }
      }
      BYTE* out = &rgb[(dy * size + dx) * 3];
      out[0] = ToSrgb(sum.r / weight);
      out[1] = ToSrgb(sum.g / weight);
      out[2] = ToSrgb(sum.b / weight);
    }
  }
  return rgb;
}

bool WritePng(const std::filesystem::path& file, const std::vector<BYTE>& rgb, size_t size) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool written = false;  // set after the last libpng call that may jump back
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (size_t y = 0; y < size; ++y) png_write_row(png, &rgb[y * size * 3]);
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icon_pngs ICON.bmp OUTDIR NAME SIZE...\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<BYTE> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BmpPicture picture;
  if (!ParseBmpImage(image.data(), image.size(), &picture) || !IsBitmapDepth(picture.layout.bitCount)) {
    std::fprintf(stderr, "icon_pngs: %s is not a supported BMP image\n", argv[1]);
    return 1;
  }
  const std::vector<Linear> pels = Pels(image, picture);
  for (int i = 4; i < argc; ++i) {
    const long size = std::strtol(argv[i], nullptr, 10);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "icon_pngs: %s is not a size from 1 to 1024\n", argv[i]);
      return 2;
    }
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / sizeName / "apps";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    const std::filesystem::path file = dir / (std::string(argv[3]) + ".png");
    if (!WritePng(file, Scaled(pels, picture.layout.width, picture.layout.height, static_cast<size_t>(size)),
                  static_cast<size_t>(size))) {
      std::fprintf(stderr, "icon_pngs: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
