// Pictures written by Pillow for the tests: colour ramps across and down and
// a radial one, in any format Pillow writes.
#pragma once

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace testenv {

// Writes a width x height picture in format ("JPEG", "PNG"; "BMP" gives an
// 8-bit palette file) to file, its colours turned by shift so that two
// shifts give two different pictures of one size and format. The exit
// status of the writer, with its output.
inline ProgramResult WriteGradientPicture(const std::filesystem::path& file, int width, int height, int shift,
                                          const std::string& format) {
  const std::string program = R"(
import sys
from PIL import Image
w, h, shift = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
im = Image.merge('RGB', (Image.linear_gradient('L').resize((w, h)),
    Image.radial_gradient('L').resize((w, h)), Image.linear_gradient('L').rotate(90).resize((w, h))))
im = Image.eval(im, lambda v: (v + shift) % 256)
if sys.argv[5] == 'BMP':
    im = im.quantize(256)
im.save(sys.argv[1], sys.argv[5])
)";
  return RunProgram({"/usr/bin/python3", "-c", program, file.string(), std::to_string(width),
                     std::to_string(height), std::to_string(shift), format});
}

}  // namespace testenv
