// Picture files built by the tests: the BMP files of bmp_builders.h, TIFF
// files with their directory before or after the pixels and
// in one or several strips, and a way to have Pillow write or check files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_builders.h"
#include "program_runner.h"
#include "test_env.h"

namespace fixtures {

using testenv::Bytes;
using testenv::Put16;
using testenv::Put32;
using testenv::Rgb;
using testenv::TruePicture;

// One directory entry of a TIFF file: values of count elements of type
// (3 SHORT, 4 LONG); placed inside the entry when they fit in 4 bytes.
struct TiffField {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;
};

struct TiffOptions {
  bool directoryAfterPixels = false;  // as libtiff writes them
  uint32_t rowsPerStrip = 0;          // 0: one strip
  bool bitsPerSampleArray = true;     // BitsPerSample with one value per sample
  bool reverseStrips = false;         // strips stored last first
  uint16_t stripType = 4;             // StripOffsets and StripByteCounts: 3 SHORT, 4 LONG
  std::vector<uint16_t> omit;         // tags left out
  std::vector<TiffField> replace;     // fields written instead of the usual
};

// An uncompressed Intel-order TIFF of width x height pixels of samples
// bytes each (pixels: rows from the top, no gaps).
inline Bytes Tiff(uint32_t width, uint32_t height, uint16_t samples, const Bytes& pixels,
                  const TiffOptions& options = {}) {
  const uint32_t rowBytes = width * samples;
  const uint32_t rowsPerStrip = options.rowsPerStrip ? options.rowsPerStrip : height;
  const uint32_t strips = height == 0 ? 1 : (height + rowsPerStrip - 1) / rowsPerStrip;
  std::vector<uint32_t> stripLengths;
  for (uint32_t s = 0; s < strips; ++s)
    stripLengths.push_back(std::min(rowsPerStrip, height - s * rowsPerStrip) * rowBytes);
  if (height == 0) stripLengths = {static_cast<uint32_t>(pixels.size())};

  std::vector<TiffField> fields = {
      {256, 4, {width}},
      {257, 4, {height}},
      {258, 3, options.bitsPerSampleArray ? std::vector<uint32_t>(samples, 8) : std::vector<uint32_t>{8}},
      {259, 3, {1}},
      {262, 3, {samples == 3 ? 2u : 1u}},
      {273, options.stripType, std::vector<uint32_t>(strips, 0)},  // filled below
      {277, 3, {samples}},
      {278, 4, {rowsPerStrip}},
      {279, options.stripType, stripLengths},
  };
  for (const TiffField& r : options.replace) {
    auto it = std::find_if(fields.begin(), fields.end(), [&](const TiffField& f) { return f.tag == r.tag; });
    if (it != fields.end()) *it = r;
    else fields.push_back(r);
  }
  std::erase_if(fields, [&](const TiffField& f) {
    return std::find(options.omit.begin(), options.omit.end(), f.tag) != options.omit.end();
  });
  std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });

  const size_t directorySize = 2 + 12 * fields.size() + 4;
  auto extraSize = [](const TiffField& f) {
    const size_t bytes = f.values.size() * (f.type == 3 ? 2 : 4);
    return bytes > 4 ? bytes : 0;
  };
  size_t extras = 0;
  for (const TiffField& f : fields) extras += extraSize(f);

  // Offsets: header 8, then either directory, extras, pixels or pixels,
  // extras, directory.
  const size_t pixelBytes = pixels.size();
  const size_t directoryAt = options.directoryAfterPixels ? 8 + pixelBytes + extras : 8;
  const size_t extrasAt = options.directoryAfterPixels ? 8 + pixelBytes : 8 + directorySize;
  const size_t pixelsAt = options.directoryAfterPixels ? 8 : 8 + directorySize + extras;

  // Strip offsets in the file; the strips are stored in order, or last first.
  std::vector<uint32_t> stripOffsets(strips);
  {
    size_t at = pixelsAt;
    for (uint32_t k = 0; k < strips; ++k) {
      const uint32_t s = options.reverseStrips ? strips - 1 - k : k;
      stripOffsets[s] = static_cast<uint32_t>(at);
      at += stripLengths[s];
    }
  }
  for (TiffField& f : fields)
    if (f.tag == 273 && f.values.size() == strips && std::all_of(f.values.begin(), f.values.end(), [](uint32_t v) { return v == 0; }))
      f.values = stripOffsets;

  Bytes out(8 + directorySize + extras + pixelBytes, 0);
  out[0] = 'I';
  out[1] = 'I';
  Put16(out, 2, 42);
  Put32(out, 4, static_cast<uint32_t>(directoryAt));
  Put16(out, directoryAt, static_cast<uint32_t>(fields.size()));
  size_t extraNext = extrasAt;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TiffField& f = fields[i];
    const size_t entry = directoryAt + 2 + 12 * i;
    const size_t size = f.type == 3 ? 2 : 4;
    Put16(out, entry, f.tag);
    Put16(out, entry + 2, f.type);
    Put32(out, entry + 4, static_cast<uint32_t>(f.values.size()));
    size_t at = entry + 8;
    if (extraSize(f) > 0) {
      Put32(out, entry + 8, static_cast<uint32_t>(extraNext));
      at = extraNext;
      extraNext += extraSize(f);
    }
    for (size_t v = 0; v < f.values.size(); ++v) {
      if (size == 2) Put16(out, at + 2 * v, f.values[v]);
      else Put32(out, at + 4 * v, f.values[v]);
    }
  }
  // Pixels, strip by strip.
  size_t from = 0;
  for (uint32_t s = 0; s < strips; ++s) {
    std::copy(pixels.begin() + from, pixels.begin() + from + std::min<size_t>(stripLengths[s], pixels.size() - from),
              out.begin() + stripOffsets[s]);
    from += stripLengths[s];
  }
  return out;
}

inline Bytes RgbBytes(const TruePicture& picture) {
  Bytes out;
  for (const Rgb& c : picture.pixels) out.insert(out.end(), {c.red, c.green, c.blue});
  return out;
}

// Runs a Python program with Pillow, without a shell; its exit status. The
// program gets the arguments after the script; its output goes to the
// test's log when it fails.
inline int RunPython(const std::string& program, const std::vector<std::string>& args) {
  testenv::TempDir dir;
  const std::filesystem::path script = dir.path() / "script.py";
  testenv::WriteFile(script, Bytes(program.begin(), program.end()));
  std::vector<std::string> argv = {"/usr/bin/python3", script.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const testenv::ProgramResult r = testenv::RunProgram(argv);
  if (r.status != 0) std::fputs(r.output.c_str(), stderr);
  return r.status;
}

// Runs a fixture script (a Python file) with args; 0 when it succeeded.
inline int RunScript(const std::string& script, std::vector<std::string> args) {
  args.insert(args.begin(), script);
  return RunPython("import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n",
                   args);
}

// The 11-bit colour cell of a pixel and its cell colour, computed here
// independently of the readers.
inline int CellOf(const Rgb& c) { return (c.red / 16) * 128 + (c.green / 16) * 8 + c.blue / 32; }
inline Rgb CellColour(int key) {
  return Rgb{static_cast<unsigned char>((key / 128) * 16), static_cast<unsigned char>(((key / 8) % 16) * 16),
             static_cast<unsigned char>((key % 8) * 32)};
}

}  // namespace fixtures
