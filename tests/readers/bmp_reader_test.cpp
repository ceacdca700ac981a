// ReadBmp, ReadBmp24 and ConvertWindowsHeader on files of both header forms.
#include <gtest/gtest.h>

#include <set>

#include "picture_fixtures.h"
#include "read_helpers.h"

namespace {

using testenv::Bytes;
using testenv::Rgb;
using readtest::Read;
using readtest::ReadResult;

// Entry i is (7i + 1, 255 - i, 3i + 2), each cut to a byte; entry 2 is (15, 253, 8). Green differs
// in all 256 entries, so a shifted entry shows, and no entry is black, so none can pass for the
// black filling of a short palette.
std::vector<Rgb> TestPalette(int entries) {
  std::vector<Rgb> palette;
  for (int i = 0; i < entries; ++i)
    palette.push_back(Rgb{static_cast<BYTE>(i * 7 + 1), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3 + 2)});
  return palette;
}

// Pel (x, y) is (5x + 3y) mod 2^bits. Both factors are odd, so neighbours differ along a row and
// between rows at every depth, and a row out of place shows.
Bytes TestRows(int bits, int width, int height) {
  return testenv::PackRows(bits, width, height, [&](int x, int y) { return (x * 5 + y * 3) % (1 << bits); });
}

// Entries in the image are three bytes, blue first; this turns them round to the red-first order
// of Rgb.
Rgb PaletteTriple(const ReadResult& r, int i) {
  return Rgb{r.image[BmpPalette + 3 * i + 2], r.image[BmpPalette + 3 * i + 1], r.image[BmpPalette + 3 * i]};
}

// Finds the rows through the offset in the image's own header, since a conversion may leave them
// at different places. The padding of each row is included.
Bytes RowsOf(const ReadResult& r, int bits, int width, int height) {
  const size_t at = r.At(BmpBitsOffset);
  return Bytes(r.image.begin() + at, r.image.begin() + at + testenv::RowBytes(width, bits) * height);
}

// This form already has the 12-byte header and 3-byte entries, so the image must equal the file
// byte for byte. The bits lie at 14 + 12 + 3 * 256 = 794.
TEST(ReadBmp, Os2EightBitFileIsUsedAsRead) {
  testenv::TempDir dir;
  const Bytes file = testenv::Os2Bmp(8, 5, 3, TestPalette(256), TestRows(8, 5, 3));
  testenv::WriteFile(dir.path() / "a.bmp", file);
  const ReadResult r = Read(ReadBmp, dir.path() / "a.bmp");
  ASSERT_EQ(r.outcome, OwnPalette);
  EXPECT_EQ(r.image, file);
  EXPECT_EQ(r.At(BmpBitsOffset), 794u);
}

// The file has 14 + 40 + 4 * 256 = 1078 bytes before its bits. The palette shrinks to three bytes
// an entry and ends at 794, but the rows are not moved down to meet it.
TEST(ReadBmp, WindowsEightBitFileKeepsItsBitsAt1078) {
  testenv::TempDir dir;
  const std::vector<Rgb> palette = TestPalette(256);
  const Bytes file = testenv::WindowsBmp(8, 6, 4, palette, TestRows(8, 6, 4));
  testenv::WriteFile(dir.path() / "w.bmp", file);
  const ReadResult r = Read(ReadBmp, dir.path() / "w.bmp", true);
  ASSERT_EQ(r.outcome, OwnPalette);
  EXPECT_EQ(r.At(BmpHeaderSize), 12u);
  EXPECT_EQ(r.At(BmpBitsOffset), 1078u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(PaletteTriple(r, i), palette[i]) << i;
  // The rest of the old palette stays between 794 and the bits.
  EXPECT_TRUE(std::equal(r.image.begin() + 794, r.image.begin() + 1078, file.begin() + 794));
  EXPECT_EQ(RowsOf(r, 8, 6, 4), TestRows(8, 6, 4));
}

TEST(ReadBmp, WindowsFormsOfEveryHeaderSizeConvert) {
  for (uint32_t headerSize : {40u, 52u, 56u, 64u, 108u, 124u}) {
    for (int bits : {1, 4, 8}) {
      SCOPED_TRACE(testing::Message() << "header " << headerSize << ", bits " << bits);
      testenv::TempDir dir;
      const std::vector<Rgb> palette = TestPalette(1 << bits);
      testenv::WindowsBmpOptions options;
      options.headerSize = headerSize;
      const Bytes rows = TestRows(bits, 13, 5);
      testenv::WriteFile(dir.path() / "w.bmp", testenv::WindowsBmp(bits, 13, 5, palette, rows, options));
      const ReadResult r = Read(ReadBmp, dir.path() / "w.bmp", true);
      ASSERT_EQ(r.outcome, OwnPalette);
      EXPECT_EQ(r.At(BmpHeaderSize), 12u);
      EXPECT_EQ(r.Short(BmpWidth), 13);
      EXPECT_EQ(r.Short(BmpHeight), 5);
      EXPECT_EQ(r.Short(BmpPlanes), 1);
      EXPECT_EQ(r.Short(BmpBitCount), bits);
      for (int i = 0; i < (1 << bits); ++i) ASSERT_EQ(PaletteTriple(r, i), palette[i]) << i;
      // The offset stays that of the file: 14 + 40 + 4 * 2 = 62 for a 1-bit picture with a 40-byte
      // header. The new palette ends at 26 + 3 * 2^bits, here 32, so it fits before the rows for
      // each size tried.
      EXPECT_EQ(r.At(BmpBitsOffset), 14 + headerSize + 4u * (1 << bits));
      EXPECT_EQ(RowsOf(r, bits, 13, 5), rows);
    }
  }
}

// A palette shorter than 2^bits right before the bits, or 8-bit bits before
// 794: the palette entries the file holds, the rest black, the rows intact.
TEST(ReadBmp, ShortPalettesKeepTheirRows) {
  struct Case {
    const char* what;
    bool windows;
    int bits;
    int entries;
  } cases[] = {
      {"Windows 4-bit, 2 colours", true, 4, 2},   {"Windows 8-bit, 16 colours", true, 8, 16},
      {"Windows 8-bit, no palette", true, 8, 0},   {"Windows 1-bit, 1 colour", true, 1, 1},
      {"OS/2 8-bit, bits at 74", false, 8, 16},   {"OS/2 4-bit, 3 colours", false, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::TempDir dir;
    const std::vector<Rgb> palette = TestPalette(c.entries);
    const Bytes rows = TestRows(c.bits, 7, 9);
    Bytes file;
    if (c.windows) {
      testenv::WindowsBmpOptions options;
      options.paletteEntries = c.entries;
      file = testenv::WindowsBmp(c.bits, 7, 9, palette, rows, options);
    } else {
      // An OS/2 file whose bits follow the entries given.
      file = testenv::Os2Bmp(c.bits, 7, 9, palette, {});
      // Cuts the file right after the given entries: 16 of them end at 26 + 48 = 74. The offset
      // has to be stored before the rows are added, while the file's size is still the place where
      // they begin.
      file.resize(26 + 3 * c.entries);
      testenv::Put32(file, 10, static_cast<uint32_t>(file.size()));
      file.insert(file.end(), rows.begin(), rows.end());
    }
    testenv::WriteFile(dir.path() / "s.bmp", file);
    const ReadResult r = Read(ReadBmp, dir.path() / "s.bmp", true);
    ASSERT_EQ(r.outcome, OwnPalette);
    EXPECT_EQ(r.At(BmpHeaderSize), 12u);
    // Room for a full palette is required even if the file had less. Sixteen Windows entries end
    // at 54 + 64 = 118, but 256 converted ones need 794, so those rows must move. One entry of a
    // 1-bit file ends at 58, past the 32 needed, hence a lower bound and not an exact offset.
    EXPECT_GE(r.At(BmpBitsOffset), 26u + 3u * (1 << c.bits));
    for (int i = 0; i < (1 << c.bits); ++i)
      ASSERT_EQ(PaletteTriple(r, i), i < c.entries ? palette[i] : (Rgb{0, 0, 0})) << i;
    EXPECT_EQ(RowsOf(r, c.bits, 7, 9), rows);
  }
}

// RLE4 and colour masks are no coding of 8-bit pels; 4 and 5 (JPEG and PNG
// inside a BMP) are not read.
TEST(ReadBmp, CompressionsOtherThanRle8Of8BitFilesFail) {
  // 1 is left out because it is RLE8, the coding that does belong to 8-bit pels.
  for (uint32_t compression : {2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(compression);
    testenv::TempDir dir;
    testenv::WindowsBmpOptions options;
    options.compression = compression;
    testenv::WriteFile(dir.path() / "c.bmp", testenv::WindowsBmp(8, 4, 4, TestPalette(256), TestRows(8, 4, 4), options));
    EXPECT_EQ(Read(ReadBmp, dir.path() / "c.bmp").outcome, Failed);
  }
}

TEST(ReadBmp, FirstTwoBytesAreNotExamined) {
  testenv::TempDir dir;
  Bytes file = testenv::Os2Bmp(4, 8, 2, TestPalette(16), TestRows(4, 8, 2));
  file[0] = 'X';
  file[1] = 'Y';
  testenv::WriteFile(dir.path() / "x.bmp", file);
  const ReadResult r = Read(ReadBmp, dir.path() / "x.bmp");
  ASSERT_EQ(r.outcome, OwnPalette);
  // The changed bytes also come back as they were, not replaced by the usual signature.
  EXPECT_EQ(r.image, file);
}

TEST(ReadBmp, FilesShorterThan54BytesFail) {
  testenv::TempDir dir;
  // A whole 1-bit OS/2 picture of one pixel takes 36 bytes.
  const Bytes file = testenv::Os2Bmp(1, 1, 1, TestPalette(2), TestRows(1, 1, 1));
  // Guards the premise: the picture is complete at 26 + 6 + 4 = 36 bytes, so its size alone is the
  // ground for failing. 54 is the length of the file header with a 40-byte Windows header.
  ASSERT_LT(file.size(), 54u);
  testenv::WriteFile(dir.path() / "t.bmp", file);
  EXPECT_EQ(Read(ReadBmp, dir.path() / "t.bmp").outcome, Failed);
  EXPECT_EQ(Read(ReadBmp, dir.path() / "missing.bmp").outcome, Failed);
}

// The 8-bit picture that a 24-bit one reduces to, computed here: the cells
// that occur in key order (fewer than 256 in these pictures).
void ExpectReduced(const ReadResult& r, const testenv::TruePicture& picture) {
  ASSERT_EQ(r.outcome, OwnPalette);
  const ULONG stride = BmpStride8(picture.width);
  EXPECT_EQ(r.image.size(), BmpPixels8 + stride * picture.height);
  EXPECT_EQ(r.At(BmpFileSize), BmpPixels8 + stride * picture.height);
  EXPECT_EQ(r.At(BmpBitsOffset), 794u);
  EXPECT_EQ(r.At(BmpHeaderSize), 12u);
  EXPECT_EQ(r.Short(BmpWidth), picture.width);
  EXPECT_EQ(r.Short(BmpHeight), picture.height);
  EXPECT_EQ(r.Short(BmpPlanes), 1);
  EXPECT_EQ(r.Short(BmpBitCount), 8);
  // The set iterates in ascending key order, which is the order of the palette entries, so j below
  // can simply count along.
  std::set<int> cells;
  for (const Rgb& c : picture.pixels) cells.insert(fixtures::CellOf(c));
  // From 256 cells on, rare ones are folded together and this plain expectation would no longer
  // hold.
  ASSERT_LT(cells.size(), 256u);
  int j = 0;
  for (int key : cells) EXPECT_EQ(PaletteTriple(r, j++), fixtures::CellColour(key));
  for (; j < 256; ++j) ASSERT_EQ(PaletteTriple(r, j), (Rgb{0, 0, 0}));
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stored from the bottom, so picture row 0 is the last one: with width 5 and height 3
    // it starts two strides of 8 bytes after the first.
    const size_t row = BmpPixels8 + stride * (picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x)
      ASSERT_EQ(PaletteTriple(r, r.image[row + x]), fixtures::CellColour(fixtures::CellOf(picture.At(x, y))))
          << x << "," << y;
    for (ULONG x = picture.width; x < stride; ++x) ASSERT_EQ(r.image[row + x], 0) << "padding";
  }
}

// With the sizes used here no product passes 255, the largest being 180. Steps of 40 and 50 exceed
// the 16 levels of a red or green cell, so every pel has a cell of its own, at most 15 in all.
testenv::TruePicture Gradient(int width, int height) {
  return testenv::MakeTruePicture(width, height, [](int x, int y) {
    return Rgb{static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 50), static_cast<BYTE>((x + y) * 30)};
  });
}

TEST(ReadBmp24, ReducesTrueColourInEitherForm) {
  for (uint32_t headerSize : {12u, 40u, 124u}) {
    // The widths cover different paddings: 24-bit rows of 9, 12 and 15 bytes fill up to 12, 12 and
    // 16, and the reduced rows to 4, 4 and 8.
    for (int width : {3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << "header " << headerSize << ", width " << width);
      testenv::TempDir dir;
      const testenv::TruePicture picture = Gradient(width, 3);
      testenv::WriteFile(dir.path() / "t.bmp", testenv::Bmp24(picture, headerSize));
      ExpectReduced(Read(ReadBmp, dir.path() / "t.bmp"), picture);
    }
  }
}

TEST(ReadBmp24, LastRowWithoutItsPaddingIsRead) {
  testenv::TempDir dir;
  const testenv::TruePicture picture = Gradient(3, 4);
  Bytes file = testenv::Bmp24(picture);
  file.resize(file.size() - 3);  // 9 pixel bytes of the last row, no padding
  testenv::WriteFile(dir.path() / "p.bmp", file);
  ExpectReduced(Read(ReadBmp, dir.path() / "p.bmp"), picture);
  // Cuts from the already shortened file, so it is now four bytes below full length and the last
  // pel is incomplete.
  file.resize(file.size() - 1);  // one pixel byte short
  testenv::WriteFile(dir.path() / "q.bmp", file);
  EXPECT_EQ(Read(ReadBmp, dir.path() / "q.bmp").outcome, Failed);
}

}  // namespace
