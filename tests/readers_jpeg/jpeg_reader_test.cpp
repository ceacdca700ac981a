// ReadJpeg: pictures written by cjpeg and Pillow, checked against djpeg's own
// colour-mapped OS/2 BMP output of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/huge.h"
#include "readers/bmp_image.h"
#include "readers/reader.h"
#include "program_runner.h"
#include "test_env.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

// Runs a tool without a shell; its exit status.
int RunTool(const std::vector<std::string>& argv) { return testenv::RunProgram(argv).status; }

// A picture with colours that vary in both directions, so that the
// quantiser has work to do. channels: 1 grey, 3 colour.
Bytes MakePixels(int width, int height, int channels) {
  Bytes pixels;
  unsigned seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245 + 12345;
        const int base = (x * 255 / (width > 1 ? width - 1 : 1) + y * 97 * (c + 1)) % 256;
        pixels.push_back(static_cast<unsigned char>((base + (seed >> 16) % 32) % 256));
      }
  return pixels;
}

// Writes the pixels as a PPM or PGM and compresses them with cjpeg.
fs::path MakeJpeg(const fs::path& dir, const std::string& stem, int width, int height,
                  int channels, const Bytes& pixels, const std::string& options = "") {
  const fs::path raw = dir / (stem + (channels == 1 ? ".pgm" : ".ppm"));
  const std::string head = std::string(channels == 1 ? "P5" : "P6") + "\n" +
                           std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes file(head.begin(), head.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  testenv::WriteFile(raw, file);
  const fs::path jpeg = dir / (stem + ".jpg");
  std::vector<std::string> argv = {"/usr/bin/cjpeg"};
  std::istringstream words(options);  // cjpeg's options, separated by blanks
  for (std::string word; words >> word;) argv.push_back(word);
  argv.insert(argv.end(), {"-outfile", jpeg.string(), raw.string()});
  EXPECT_EQ(RunTool(argv), 0);
  return jpeg;
}

// The image ReadJpeg leaves, copied out of its block (which is then freed).
struct JpegResult {
  ReadOutcome outcome;
  Bytes image;
};

JpegResult Read(const fs::path& path) {
  BYTE* image = nullptr;
  const std::string name = path.string();
  const ReadOutcome outcome = ReadJpeg(name.c_str(), &image);
  JpegResult result{outcome, {}};
  if (outcome != Failed) {
    result.image.assign(image, image + GetU32(image + BmpFileSize));
    FreeHuge();
  }
  return result;
}

// The image ReadJpegStream leaves of the file's bytes read in memory.
JpegResult ReadFromMemory(const fs::path& path) {
  Bytes bytes = testenv::ReadFile(path);
  FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  EXPECT_NE(stream, nullptr);
  BYTE* image = nullptr;
  const ReadOutcome outcome = ReadJpegStream(stream, static_cast<int64_t>(bytes.size()), &image);
  std::fclose(stream);
  JpegResult result{outcome, {}};
  if (outcome != Failed) {
    result.image.assign(image, image + GetU32(image + BmpFileSize));
    FreeHuge();
  }
  return result;
}

// djpeg's 8-bit OS/2 BMP of the same file; empty when djpeg fails.
Bytes Djpeg(const fs::path& jpeg) {
  const fs::path out = jpeg.string() + ".djpeg.bmp";
  const int status = RunTool({"/usr/bin/djpeg", "-colors", "256", "-os2", "-outfile", out.string(), jpeg.string()});
  // 2: the picture was written after warnings (a truncated file).
  if (status != 0 && status != 2) return {};
  return testenv::ReadFile(out);
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

TEST(ReadJpeg, MatchesDjpegInHeaderPaletteAndPixels) {
  testenv::TempDir dir;
  struct Case {
    const char* label;
    int width, height, channels;
    const char* options;
    double keep;  // share of the file kept; below 1 cuts it short
  };
  const Case cases[] = {
      {"colour", 48, 40, 3, "", 1.0},
      {"greyscale", 37, 21, 1, "", 1.0},
      {"colour 3 x 2", 3, 2, 3, "", 1.0},
      {"greyscale 5 x 3", 5, 3, 1, "", 1.0},
      {"colour progressive", 33, 17, 3, "-progressive", 1.0},
      {"colour with restart markers", 64, 24, 3, "-restart 1", 1.0},
      {"truncated colour", 64, 64, 3, "", 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::path jpeg = MakeJpeg(dir.path(), "case", c.width, c.height, c.channels,
                             MakePixels(c.width, c.height, c.channels), c.options);
    if (c.keep < 1.0) {
      Bytes bytes = testenv::ReadFile(jpeg);
      bytes.resize(static_cast<size_t>(bytes.size() * c.keep));
      testenv::WriteFile(jpeg, bytes);
    }
    const int descriptors = OpenDescriptors();
    const JpegResult ours = Read(jpeg);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    const Bytes theirs = Djpeg(jpeg);
    ASSERT_EQ(ours.outcome, OwnPalette);
    EXPECT_TRUE(ReadFromMemory(jpeg).image == ours.image) << "read in memory";
    const ULONG stride = BmpStride8(c.width);
    ASSERT_EQ(ours.image.size(), BmpPixels8 + stride * c.height);
    ASSERT_EQ(theirs.size(), ours.image.size());
    EXPECT_EQ(Bytes(ours.image.begin(), ours.image.begin() + BmpPixels8),
              Bytes(theirs.begin(), theirs.begin() + BmpPixels8));
    for (int j = 0; j < c.height; ++j) {
      const auto row = BmpPixels8 + j * stride;
      EXPECT_EQ(Bytes(ours.image.begin() + row, ours.image.begin() + row + c.width),
                Bytes(theirs.begin() + row, theirs.begin() + row + c.width))
          << "stored row " << j;
    }
  }
}

TEST(ReadJpeg, GreyscalePaletteHoldsGreys) {
  testenv::TempDir dir;
  const JpegResult result = Read(MakeJpeg(dir.path(), "grey", 40, 30, 1, MakePixels(40, 30, 1)));
  ASSERT_EQ(result.outcome, OwnPalette);
  for (int j = 0; j < 256; ++j) {
    const unsigned char* entry = result.image.data() + BmpPalette + 3 * j;
    EXPECT_EQ(entry[0], entry[1]) << "entry " << j;
    EXPECT_EQ(entry[1], entry[2]) << "entry " << j;
  }
}

// Red on the left, blue on the right, white over black: the palette is
// blue-green-red and the top row of the picture is the last row of the block.
TEST(ReadJpeg, PlacesColoursAndRows) {
  testenv::TempDir dir;
  const int width = 16, height = 8;
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2, top = y < height / 2;
      const unsigned char bright = top ? 255 : 120;
      pixels.insert(pixels.end(), {left ? bright : static_cast<unsigned char>(0), 0,
                                   left ? static_cast<unsigned char>(0) : bright});
    }
  const JpegResult result =
      Read(MakeJpeg(dir.path(), "rb", width, height, 3, pixels, "-quality 100 -sample 1x1"));
  ASSERT_EQ(result.outcome, OwnPalette);
  const ULONG stride = BmpStride8(width);
  auto colour = [&](int storedRow, int column) {
    const unsigned char index = result.image[BmpPixels8 + storedRow * stride + column];
    return result.image.data() + BmpPalette + 3 * index;
  };
  struct Probe {
    const char* label;
    int storedRow, column;
    int blue, green, red;
  };
  const Probe probes[] = {
      {"top left", height - 1, 1, 0, 0, 255},
      {"top right", height - 1, width - 2, 255, 0, 0},
      {"bottom left", 0, 1, 0, 0, 120},
      {"bottom right", 0, width - 2, 120, 0, 0},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.label);
    const unsigned char* entry = colour(p.storedRow, p.column);
    EXPECT_NEAR(entry[0], p.blue, 24);
    EXPECT_NEAR(entry[1], p.green, 24);
    EXPECT_NEAR(entry[2], p.red, 24);
  }
}

// Block smoothing stays off: a progressive greyscale file cut after its first
// (DC) scan shows each 8 x 8 block flat but for the dithering's +-1, where
// smoothing would shade it from its neighbours by several levels.
TEST(ReadJpeg, FirstScanOfAProgressiveFileKeepsBlocksFlat) {
  testenv::TempDir dir;
  const int side = 64;
  Bytes pixels;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pixels.push_back(static_cast<unsigned char>(x * 3 + y));
  const fs::path jpeg = MakeJpeg(dir.path(), "progressive", side, side, 1, pixels, "-progressive");
  Bytes bytes = testenv::ReadFile(jpeg);
  int scans = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++scans == 2) {
      bytes.resize(i);
      break;
    }
  ASSERT_EQ(scans, 2);
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  testenv::WriteFile(jpeg, bytes);

  const JpegResult result = Read(jpeg);
  ASSERT_EQ(result.outcome, OwnPalette);
  const ULONG stride = BmpStride8(side);
  std::set<unsigned char> blockValues;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // The block's top-left pixel in picture rows; stored rows run bottom-up.
      const int cornerRow = side - 1 - (y / 8) * 8;
      const unsigned char corner = result.image[BmpPixels8 + cornerRow * stride + (x / 8) * 8];
      const unsigned char pixel = result.image[BmpPixels8 + (side - 1 - y) * stride + x];
      ASSERT_NEAR(pixel, corner, 2) << "column " << x << ", picture row " << y;
      blockValues.insert(corner);
    }
  EXPECT_GT(blockValues.size(), 8u);
}

TEST(ReadJpeg, ThreeByTwoPictureLayout) {
  testenv::TempDir dir;
  // Top row white, bottom row black.
  Bytes pixels(18, 0);
  std::fill(pixels.begin(), pixels.begin() + 9, 255);
  const JpegResult result =
      Read(MakeJpeg(dir.path(), "small", 3, 2, 3, pixels, "-quality 100 -sample 1x1"));
  ASSERT_EQ(result.outcome, OwnPalette);
  const Bytes& image = result.image;
  ASSERT_EQ(image.size(), 802u);
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(image[1], 'M');
  EXPECT_EQ(GetU32(&image[BmpFileSize]), 802u);
  EXPECT_EQ(GetU16(&image[6]), 0);
  EXPECT_EQ(GetU16(&image[8]), 0);
  EXPECT_EQ(GetU32(&image[BmpBitsOffset]), 794u);
  EXPECT_EQ(GetU32(&image[BmpHeaderSize]), 12u);
  EXPECT_EQ(GetU16(&image[BmpWidth]), 3);
  EXPECT_EQ(GetU16(&image[BmpHeight]), 2);
  EXPECT_EQ(GetU16(&image[BmpPlanes]), 1);
  EXPECT_EQ(GetU16(&image[BmpBitCount]), 8);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(image[BmpPalette + 3 * image[798 + i]], 200) << "top row at offset 798";
    EXPECT_LT(image[BmpPalette + 3 * image[794 + i]], 50) << "bottom row at offset 794";
  }
}

TEST(ReadJpeg, MissingFileIsReportedOnStandardError) {
  testenv::TempDir dir;
  const std::string name = (dir.path() / "absent.jpg").string();
  BYTE sentinel = 0;
  BYTE* image = &sentinel;
  testing::internal::CaptureStderr();
  const ReadOutcome outcome = ReadJpeg(name.c_str(), &image);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + name + "\n");
  EXPECT_EQ(outcome, Failed);
  EXPECT_EQ(image, &sentinel);
}

// Sets the height and width of the first baseline frame header.
void DeclareSize(Bytes& jpeg, USHORT width, USHORT height) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
      jpeg[i + 6] = static_cast<unsigned char>(height);
      jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
      jpeg[i + 8] = static_cast<unsigned char>(width);
      return;
    }
  ADD_FAILURE() << "no frame header";
}

TEST(ReadJpeg, UnreadableFilesFailWithoutOutputOrOpenFiles) {
  testenv::TempDir dir;
  const Bytes valid = testenv::ReadFile(MakeJpeg(dir.path(), "base", 16, 16, 3, MakePixels(16, 16, 3)));
  auto sized = [&](USHORT width, USHORT height) {
    Bytes bytes = valid;
    DeclareSize(bytes, width, height);
    return bytes;
  };
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {
      {"not a JPEG", Bytes{'B', 'M', 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}},
      {"empty", Bytes{}},
      {"headers only", Bytes(valid.begin(), valid.begin() + 40)},
      {"width 32768", sized(32768, 16)},
      {"height 32768", sized(16, 32768)},
      {"65000 x 65000", sized(65000, 65000)},
      {"height 0", sized(16, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path path = dir.path() / "bad.jpg";
    testenv::WriteFile(path, c.bytes);
    const int descriptors = OpenDescriptors();
    BYTE sentinel = 0;
    BYTE* image = &sentinel;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadJpeg(path.string().c_str(), &image), Failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image, &sentinel);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

// A CMYK file (Pillow writes Adobe's inverted inks) reads exactly as the
// plain PNG of Pillow's own conversion of it to red, green and blue: a small
// one, and one of more than 64 MB of rows, which both readers decode twice
// instead of holding.
TEST(ReadJpeg, CmykFileReadsAsItsRgbConversion) {
  for (const char* size : {"70, 50", "6000, 4000"}) {
    SCOPED_TRACE(size);
    testenv::TempDir dir;
    const fs::path cmyk = dir.path() / "cmyk.jpg";
    const fs::path png = dir.path() / "rgb.png";
    ASSERT_EQ(RunTool({"/usr/bin/python3", "-c",
                       std::string("import sys; from PIL import Image; ") +
                           "g = Image.linear_gradient('L').resize((" + size + ")); "
                           "r = Image.radial_gradient('L').resize((" + size + ")); "
                           "Image.merge('CMYK', (g, r, g.rotate(90), r.point(lambda v: v // 3)))"
                           ".save(sys.argv[1], quality=95); "
                           "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])",
                       cmyk.string(), png.string()}),
              0);
    const JpegResult ours = Read(cmyk);
    ASSERT_EQ(ours.outcome, OwnPalette);
    BYTE* image = nullptr;
    ASSERT_EQ(ReadPng(png.string().c_str(), &image), OwnPalette);
    const Bytes theirs(image, image + GetU32(image + BmpFileSize));
    FreeHuge();
    EXPECT_TRUE(ours.image == theirs);
  }
}

// The scans of a file: the offset of each start-of-scan marker.
std::vector<size_t> ScanStarts(const Bytes& jpeg) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) starts.push_back(i);
  return starts;
}

// A progressive file whose last scan is repeated until it has scans scans
// (the decoder warns of each repeat and goes on).
Bytes WithScans(Bytes jpeg, size_t scans) {
  const std::vector<size_t> starts = ScanStarts(jpeg);
  const size_t end = jpeg.size() - 2;  // the end-of-image marker
  const Bytes last(jpeg.begin() + starts.back(), jpeg.begin() + end);
  for (size_t k = starts.size(); k < scans; ++k) jpeg.insert(jpeg.end() - 2, last.begin(), last.end());
  return jpeg;
}

TEST(ReadJpeg, ProgressiveFilesStopAfterAHundredScans) {
  testenv::TempDir dir;
  const Bytes progressive =
      testenv::ReadFile(MakeJpeg(dir.path(), "p", 64, 64, 1, MakePixels(64, 64, 1), "-progressive"));
  ASSERT_LT(ScanStarts(progressive).size(), 100u);
  struct Case {
    size_t scans;
    ReadOutcome outcome;
  };
  for (const Case& c : {Case{100, OwnPalette}, Case{101, Failed}, Case{20000, Failed}}) {
    SCOPED_TRACE(c.scans);
    const fs::path path = dir.path() / "scans.jpg";
    const Bytes bytes = WithScans(progressive, c.scans);
    ASSERT_EQ(ScanStarts(bytes).size(), c.scans);
    testenv::WriteFile(path, bytes);
    EXPECT_EQ(Read(path).outcome, c.outcome);
  }
}

// JPEGMEM still bounds the library's memory: a progressive colour picture,
// which the decoder buffers whole, fails within a limit below its buffers.
TEST(ReadJpeg, JpegmemBoundsTheDecodersBuffers) {
  testenv::TempDir dir;
  const fs::path jpeg =
      MakeJpeg(dir.path(), "p", 400, 300, 3, MakePixels(400, 300, 3), "-progressive");
  {
    testenv::ScopedEnv limit("JPEGMEM", "200K");
    EXPECT_EQ(Read(jpeg).outcome, Failed);
  }
  EXPECT_EQ(Read(jpeg).outcome, OwnPalette);
}

}  // namespace
