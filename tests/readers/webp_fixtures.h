// WebP files that Pillow writes, and the header fields to bend them into
// lying files: the sizes in a lossy or lossless frame header or in a VP8X
// canvas.
#pragma once

#include <cstdint>
#include <string>

#include "picture_fixtures.h"

namespace webpfixtures {

using testenv::Bytes;

// A 16 x 16 gradient in Pillow's WebP, with the given save options
// ("lossless=True", "quality=50", "save_all=True, append_images=[...]").
inline Bytes PillowWebP(const std::string& options, const std::string& mode = "RGB") {
  testenv::TempDir dir;
  const auto path = dir.path() / "w.webp";
  const std::string program = "import sys\nfrom PIL import Image\n"
                              "image = Image.linear_gradient('L').resize((16, 16)).convert('" + mode + "')\n"
                              "image.save(sys.argv[1], 'WEBP', " + options + ")\n";
  EXPECT_EQ(fixtures::RunPython(program, {path.string()}), 0);
  return testenv::ReadFile(path);
}

// Sizes written into the frame header of a lone VP8L chunk (14 bits each,
// less one) or a lone VP8 chunk (14 bits each).
inline Bytes WithLosslessSize(Bytes file, uint32_t width, uint32_t height) {
  const uint32_t bits = testenv::Get32(file, 21);
  testenv::Put32(file, 21, (bits & 0xF0000000u) | (width - 1) | ((height - 1) << 14));
  return file;
}
inline Bytes WithLossySize(Bytes file, uint32_t width, uint32_t height) {
  testenv::Put16(file, 26, width);
  testenv::Put16(file, 28, height);
  return file;
}

// A VP8X chunk put before the picture's chunk, declaring a canvas of width
// x height (24 bits each, less one) and the given flags.
inline Bytes WithCanvas(const Bytes& file, uint32_t width, uint32_t height, unsigned char flags = 0) {
  Bytes out(file.begin(), file.begin() + 12);
  const Bytes chunk = {'V', 'P', '8', 'X', 10, 0, 0, 0, flags, 0, 0, 0,
                       static_cast<unsigned char>(width - 1), static_cast<unsigned char>((width - 1) >> 8),
                       static_cast<unsigned char>((width - 1) >> 16), static_cast<unsigned char>(height - 1),
                       static_cast<unsigned char>((height - 1) >> 8), static_cast<unsigned char>((height - 1) >> 16)};
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), file.begin() + 12, file.end());
  testenv::Put32(out, 4, static_cast<uint32_t>(out.size() - 8));
  return out;
}

}  // namespace webpfixtures
