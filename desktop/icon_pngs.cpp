// icon_pngs: turns a program's icon resource (a BMP of 1, 4, 8 or 24 bits,
// or a one-bit icon under its AND mask) and its large master (a PNG drawn
// at a larger size) into the PNG files of the desktop's icon theme.
//
//   icon_pngs ICON.bmp MASTER.png OUTDIR NAME SIZE...
//
// writes OUTDIR/SIZExSIZE/apps/NAME.png for every SIZE, with transparency
// where the icon's mask (or the master's alpha) has it. Sizes up to the
// icon's own come from the icon, larger ones from the master, so they are
// drawn for their size and never the icon's pels enlarged in blocks. Each
// pel is the average of the source's pels under it, weighted by the area
// they cover, taken in linear light and by their opacity: a smaller size
// gets edges of the right grey instead of dropped or doubled lines.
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

#include "platform/icon_image.h"

namespace {

// A pel in linear light with its opacity (0 to 1).
struct Linear {
  double r, g, b, a;
};

struct Source {
  size_t width = 0, height = 0;
  std::vector<Linear> pels;  // top row first
};

double ToLinear(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

BYTE ToSrgb(double linear) {
  const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  const long v = std::lround(c * 255.0);
  return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

Linear FromArgb(uint32_t argb) {
  return Linear{ToLinear((argb >> 16) & 0xFF), ToLinear((argb >> 8) & 0xFF), ToLinear(argb & 0xFF),
                (argb >> 24) / 255.0};
}

bool ReadIcon(const char* path, Source* source) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  IconImage icon;
  if (!ReadIconImage(image.data(), image.size(), &icon)) return false;
  source->width = icon.width;
  source->height = icon.height;
  for (uint32_t argb : icon.argb) source->pels.push_back(FromArgb(argb));
  return true;
}

bool ReadMaster(const char* path, Source* source) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_ARGB;
  std::vector<BYTE> pels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pels.data(), 0, nullptr)) return false;
  source->width = png.width;
  source->height = png.height;
  for (size_t i = 0; i + 3 < pels.size(); i += 4) {
    source->pels.push_back(FromArgb(static_cast<uint32_t>(pels[i]) << 24 | static_cast<uint32_t>(pels[i + 1]) << 16 |
                                    static_cast<uint32_t>(pels[i + 2]) << 8 | pels[i + 3]));
  }
  return true;
}

// The share of source pel s that destination pel d covers along one axis,
// when size source pels map onto target destination pels.
double Overlap(size_t d, size_t s, size_t source, size_t target) {
  const double scale = static_cast<double>(source) / target;
  const double from = std::max(d * scale, static_cast<double>(s));
  const double to = std::min((d + 1) * scale, static_cast<double>(s + 1));
  return to > from ? to - from : 0.0;
}

// RGBA rows of size x size pels.
std::vector<BYTE> Scaled(const Source& src, size_t size) {
  const size_t width = src.width, height = src.height;
  std::vector<BYTE> rgba(size * size * 4);
  for (size_t dy = 0; dy < size; ++dy) {
    for (size_t dx = 0; dx < size; ++dx) {
      Linear sum{0, 0, 0, 0};
      double weight = 0;
      const size_t sy0 = dy * height / size, sy1 = std::min(height, ((dy + 1) * height + size - 1) / size);
      const size_t sx0 = dx * width / size, sx1 = std::min(width, ((dx + 1) * width + size - 1) / size);
      for (size_t sy = sy0; sy < sy1; ++sy) {
        const double wy = Overlap(dy, sy, height, size);
        for (size_t sx = sx0; sx < sx1; ++sx) {
          const double w = wy * Overlap(dx, sx, width, size);
          const Linear& c = src.pels[sy * width + sx];
          sum.r += w * c.a * c.r;
          sum.g += w * c.a * c.g;
          sum.b += w * c.a * c.b;
          sum.a += w * c.a;
          weight += w;
        }
      }
      BYTE* out = &rgba[(dy * size + dx) * 4];
      const double covered = sum.a > 0 ? sum.a : 1;
      out[0] = ToSrgb(sum.r / covered);
      out[1] = ToSrgb(sum.g / covered);
      out[2] = ToSrgb(sum.b / covered);
      out[3] = static_cast<BYTE>(std::lround(255.0 * sum.a / weight));
    }
  }
  return rgba;
}

bool WritePng(const std::filesystem::path& file, const std::vector<BYTE>& rgba, size_t size) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool written = false;  // set after the last libpng call that may jump back
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (size_t y = 0; y < size; ++y) png_write_row(png, &rgba[y * size * 4]);
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: icon_pngs ICON.bmp MASTER.png OUTDIR NAME SIZE...\n");
    return 2;
  }
  Source icon, master;
  if (!ReadIcon(argv[1], &icon)) {
    std::fprintf(stderr, "icon_pngs: %s is not a supported BMP image\n", argv[1]);
    return 1;
  }
  if (!ReadMaster(argv[2], &master) || master.width != master.height || master.width <= icon.width) {
    std::fprintf(stderr, "icon_pngs: %s is not a square PNG larger than the icon\n", argv[2]);
    return 1;
  }
  for (int i = 5; i < argc; ++i) {
    const long size = std::strtol(argv[i], nullptr, 10);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "icon_pngs: %s is not a size from 1 to 1024\n", argv[i]);
      return 2;
    }
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[3]) / sizeName / "apps";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    const std::filesystem::path file = dir / (std::string(argv[4]) + ".png");
    const Source& from = static_cast<size_t>(size) <= icon.width ? icon : master;
    if (!WritePng(file, Scaled(from, static_cast<size_t>(size)), static_cast<size_t>(size))) {
      std::fprintf(stderr, "icon_pngs: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
