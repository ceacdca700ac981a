// The choice of reader and LoadPictureBitmap: the bitmaps it makes, their
// palettes and pels, checked against Pillow's reading of the same files.
#include <gtest/gtest.h>

#include "display/palette.h"
#include "picture_fixtures.h"
#include "read_helpers.h"

namespace {

using testenv::Bytes;
using testenv::Rgb;
using readtest::BitmapResult;
using readtest::Load;

// Load returns as soon as the loader gives 0. The first file exists but is of the kind
// Unrecognised; the other two have a reader's kind but no file.
TEST(LoadPictureBitmap, NoPictureGivesNoBitmap) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.path() / "photo.jpeg", {0xFF, 0xD8, 0xFF});
  EXPECT_EQ(Load(dir.path() / "photo.jpeg", Unrecognised).bitmap, 0u);
  EXPECT_EQ(Load(dir.path() / "missing.bmp", Bmp).bitmap, 0u);
  EXPECT_EQ(Load(dir.path() / "missing.tif", Tiff).bitmap, 0u);
}

// The pel that the loader makes of a pixel whose palette colour is colour, in
// stored row j and column i.
BYTE DitheredPel(const Rgb& colour, int i, int j) {
  // Bytes 0 to 7 of a cell's pattern serve even stored rows and 8 to 15 odd ones: column 10 of row
  // 3 takes byte 8 + 2 = 10. Counting j from the top would swap the halves in pictures of even
  // height.
  return DitherTable[fixtures::CellOf(colour)][(j % 2) * 8 + i % 8];
}

// StandardPalette holds blue, green and red in that order. The size comes first, since the loop
// indexes all 256 entries.
void ExpectStandardPalette(const BitmapResult& b) {
  ASSERT_EQ(b.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(b.palette[i].bBlue, StandardPalette[i][0]) << i;
    ASSERT_EQ(b.palette[i].bGreen, StandardPalette[i][1]) << i;
    ASSERT_EQ(b.palette[i].bRed, StandardPalette[i][2]) << i;
  }
}

// Pillow's reading of a palette picture: indices (rows from the top) and
// palette.
struct PillowPicture {
  int width = 0;
  int height = 0;
  Bytes indices;
  std::vector<Rgb> palette;
};

// The script passes its result through a file: width and height as 16-bit little-endian numbers,
// 768 palette bytes, then one index byte for each pixel. The exit code is checked with EXPECT, as
// ASSERT can't be used in a function that returns a value.
PillowPicture ReadWithPillow(const std::filesystem::path& path) {
  testenv::TempDir dir;
  // getpalette may give fewer than 256 colours; zeros fill it up to 768 bytes, so that the indices
  // begin at byte 772.
  const std::string program = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
assert image.mode == 'P'
palette = image.getpalette() or []
palette += [0] * (768 - len(palette))
with open(sys.argv[2], 'wb') as out:
    out.write(image.size[0].to_bytes(2, 'little') + image.size[1].to_bytes(2, 'little'))
    out.write(bytes(palette[:768]))
    out.write(image.tobytes())
)";
  const std::filesystem::path out = dir.path() / "pillow.out";
  EXPECT_EQ(fixtures::RunPython(program, {path.string(), out.string()}), 0);
  const Bytes data = testenv::ReadFile(out);
  PillowPicture picture;
  // Too short a file gives an empty picture, whose width of 0 then fails the size comparison in
  // ExpectDitheredLike.
  if (data.size() < 4 + 768) return picture;
  picture.width = data[0] | (data[1] << 8);
  picture.height = data[2] | (data[3] << 8);
  for (int i = 0; i < 256; ++i) picture.palette.push_back(Rgb{data[4 + 3 * i], data[5 + 3 * i], data[6 + 3 * i]});
  picture.indices.assign(data.begin() + 4 + 768, data.end());
  return picture;
}

// Every pel of the loader's 8-bit bitmap is the dither pattern byte of the
// colour that Pillow reads for that pixel.
void ExpectDitheredLike(const BitmapResult& b, const PillowPicture& p) {
  ASSERT_NE(b.bitmap, 0u);
  ASSERT_EQ(b.header.cBitCount, 8);
  ASSERT_EQ(b.header.cx, p.width);
  ASSERT_EQ(b.header.cy, p.height);
  ASSERT_EQ(p.indices.size(), size_t(p.width) * p.height);
  ExpectStandardPalette(b);
  for (int y = 0; y < p.height; ++y) {
    // Pillow's rows run from the top, the bitmap's from the bottom: with height 6, y = 0 is stored
    // row 5.
    const int j = p.height - 1 - y;
    for (int x = 0; x < p.width; ++x)
      ASSERT_EQ(b.Pel8(x, j), DitheredPel(p.palette[p.indices[y * p.width + x]], x, j)) << x << "," << y;
  }
}

// The bytes wrap modulo 256: entry 20 is (260 - 256, 587 - 512, 255 - 20) = (4, 75, 235).
std::vector<Rgb> VariedPalette() {
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i)
    palette.push_back(Rgb{static_cast<BYTE>(i * 13), static_cast<BYTE>(i * 29 + 7), static_cast<BYTE>(255 - i)});
  return palette;
}

TEST(LoadPictureBitmap, EightBitPicturesAreDitheredOntoTheStandardPalette) {
  struct Case {
    const char* what;
    uint32_t headerSize;
    int width;
  } cases[] = {{"OS/2 form, 5 wide", 12, 5}, {"Windows form", 40, 17}, {"124-byte header", 124, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::TempDir dir;
    const Bytes rows = testenv::PackRows(8, c.width, 6, [](int x, int y) { return (x * 31 + y * 57) % 256; });
    testenv::WindowsBmpOptions options;
    options.headerSize = c.headerSize;
    const Bytes file = c.headerSize == 12 ? testenv::Os2Bmp(8, c.width, 6, VariedPalette(), rows)
                                          : testenv::WindowsBmp(8, c.width, 6, VariedPalette(), rows, options);
    testenv::WriteFile(dir.path() / "p.bmp", file);
    ExpectDitheredLike(Load(dir.path() / "p.bmp", Bmp), ReadWithPillow(dir.path() / "p.bmp"));
  }
}

// From a megapixel on, the loader dithers two pixels at a time; an odd width
// leaves a last pixel of each row to go alone.
TEST(LoadPictureBitmap, LargeEightBitPicturesAreDitheredLikeSmallOnes) {
  testenv::TempDir dir;
  const int width = 1027, height = 1024;
  const Bytes rows =
      testenv::PackRows(8, width, height, [](int x, int y) { return (x * 31 + y * 57 + x * y) % 256; });
  testenv::WriteFile(dir.path() / "p.bmp", testenv::Os2Bmp(8, width, height, VariedPalette(), rows));
  ExpectDitheredLike(Load(dir.path() / "p.bmp", Bmp), ReadWithPillow(dir.path() / "p.bmp"));
}

TEST(LoadPictureBitmap, BmpFilesOfEveryDepthLoad) {
  testenv::TempDir dir;
  const std::string program = R"(
import sys
from PIL import Image
image = Image.new('RGB', (37, 23))
image.putdata([((x * 7) % 256, (y * 5) % 256, 64 + x) for y in range(23) for x in range(37)])
image.quantize(200).save(sys.argv[1])
image.convert('1').save(sys.argv[2])
image.save(sys.argv[3])
)";
  const auto p8 = dir.path() / "p8.bmp", p1 = dir.path() / "p1.bmp", p4 = dir.path() / "p4.bmp",
             p24 = dir.path() / "p24.bmp";
  ASSERT_EQ(fixtures::RunPython(program, {p8.string(), p1.string(), p24.string()}), 0);
  testenv::WriteFile(p4, testenv::WindowsBmp(4, 37, 23, VariedPalette(),
                                              testenv::PackRows(4, 37, 23, [](int x, int y) { return x ^ y; })));
  ExpectDitheredLike(Load(p8, Bmp), ReadWithPillow(p8));

  // 1 and 4 bits keep the file's own palette and bits.
  for (const auto& path : {p1, p4}) {
    SCOPED_TRACE(path.filename().string());
    const Bytes file = testenv::ReadFile(path);
    const BitmapResult b = Load(path, Bmp);
    ASSERT_NE(b.bitmap, 0u);
    const int bits = testenv::Get16(file, 28);
    ASSERT_EQ(b.header.cBitCount, bits);
    const size_t bitsAt = testenv::Get32(file, 10);
    const size_t rowBytes = testenv::RowBytes(37, bits);
    for (size_t i = 0; i < (size_t{1} << bits) && 54 + 4 * i + 2 < bitsAt; ++i) {
      ASSERT_EQ(b.palette[i].bBlue, file[54 + 4 * i]) << i;
      ASSERT_EQ(b.palette[i].bRed, file[56 + 4 * i]) << i;
    }
    for (int j = 0; j < 23; ++j)
      for (size_t k = 0; k < (37 * size_t(bits) + 7) / 8; ++k) {
        BYTE expected = file[bitsAt + rowBytes * j + k];
        if ((k + 1) * 8 > 37u * bits) expected &= static_cast<BYTE>(0xFF << ((k + 1) * 8 - 37u * bits));
        ASSERT_EQ(b.rows[rowBytes * j + k], expected) << j << "," << k;
      }
  }

  // 24 bits: each pixel's cell, dithered.
  const Bytes file = testenv::ReadFile(p24);
  const BitmapResult b = Load(p24, Bmp);
  ASSERT_NE(b.bitmap, 0u);
  ExpectStandardPalette(b);
  const size_t inStride = testenv::RowBytes(37, 24);
  for (int j = 0; j < 23; ++j)
    for (int x = 0; x < 37; ++x) {
      const BYTE* p = file.data() + 54 + inStride * j + 3 * x;
      ASSERT_EQ(b.Pel8(x, j), DitheredPel(fixtures::CellColour(fixtures::CellOf(Rgb{p[2], p[1], p[0]})), x, j));
    }

  // Read from their bytes in memory, each depth gives the bitmap its file gives.
  for (const auto& path : {p8, p1, p4, p24}) {
    SCOPED_TRACE(path.filename().string());
    readtest::ExpectSameBitmap(readtest::LoadFromMemory(path, Bmp), Load(path, Bmp));
  }
}

// Grey pictures aren't dithered: each pel is the file's own byte, here 0 to 238 in steps of 17.
TEST(LoadPictureBitmap, GreyTiffKeepsItsRampAndValues) {
  testenv::TempDir dir;
  Bytes pixels;
  for (int i = 0; i < 5 * 3; ++i) pixels.push_back(static_cast<BYTE>(i * 17));
  testenv::WriteFile(dir.path() / "g.tif", fixtures::Tiff(5, 3, 1, pixels));
  const BitmapResult b = Load(dir.path() / "g.tif", Tiff);
  ASSERT_NE(b.bitmap, 0u);
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(b.palette[i].bRed == i && b.palette[i].bGreen == i && b.palette[i].bBlue == i);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(b.Pel8(x, 2 - y), pixels[y * 5 + x]);
}

// The top row of a picture of odd height uses row phase 0, of even height 1.
TEST(LoadPictureBitmap, PatternPhaseCountsFromTheBottomLeft) {
  for (int height : {3, 4}) {
    SCOPED_TRACE(height);
    testenv::TempDir dir;
    // One palette colour whose pattern differs in both directions.
    std::vector<Rgb> palette(256, Rgb{200, 100, 50});
    testenv::WriteFile(dir.path() / "p.bmp",
                       testenv::Os2Bmp(8, 10, height, palette, testenv::PackRows(8, 10, height, [](int, int) { return 0; })));
    const BitmapResult b = Load(dir.path() / "p.bmp", Bmp);
    ASSERT_NE(b.bitmap, 0u);
    // Cell (12, 6, 1): P0 = 172, P1 = 205, P2 = 201, P3 = 172.
    const BYTE pattern[2][2] = {{172, 205}, {201, 172}};
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < 10; ++i) ASSERT_EQ(b.Pel8(i, j), pattern[j % 2][i % 2]) << i << "," << j;
  }
}

TEST(LoadPictureBitmap, RawPictureFromMMFile) {
  testenv::TempDir dir;
  Bytes file(6408 + 64000, 0);
  file[0] = file[1] = 'M';
  // Each pixel holds its row number, 0 to 199, which shows which way up the picture is loaded.
  for (int i = 0; i < 64000; ++i) file[6408 + i] = static_cast<BYTE>(i / 320);
  testenv::WriteFile(dir.path() / "raw.dat", file);
  const std::string name = (dir.path() / "raw.dat").string();
  // The name has no TIFF extension, so the choice of Tiff has to come from the file's first bytes.
  ASSERT_EQ(ChoosePictureKind(name.c_str()), Tiff);
  const BitmapResult b = Load(dir.path() / "raw.dat", Tiff);
  ASSERT_NE(b.bitmap, 0u);
  EXPECT_EQ(b.header.cx, 320);
  EXPECT_EQ(b.header.cy, 200);
  EXPECT_EQ(b.Pel8(10, 199), 0);   // the file's first row is the top
  EXPECT_EQ(b.Pel8(10, 0), 199);
}

}  // namespace
