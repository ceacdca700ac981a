// ReadTiff and ReadTiffDirectory: grey and RGB pictures, the raw "MM"
// picture, the directory scan, missing tags, directories after the pixels
// and pictures in several strips.
#include <gtest/gtest.h>

#include <set>

#include "picture_fixtures.h"
#include "read_helpers.h"
#include "tiff_directory.h"

namespace {

using testenv::Bytes;
using testenv::Rgb;
using fixtures::TiffField;
using fixtures::TiffOptions;
using readtest::Read;
using readtest::ReadResult;

// The ramp starts at 1, so a byte left at 0 never passes for the first pixel. In a 5 x 3 picture
// the rows start at 1, 41 and 81 and the last pixel is 80 + 12 + 1 = 93. At the widths used here,
// at most 7, neighbouring rows share no value, so a row shifted by one shows up. Taller pictures
// wrap at 256.
Bytes GreyPixels(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<BYTE>(y * 40 + x * 3 + 1));
  return pixels;
}

// Red and blue change with the column and green with the row, so a swap of channels, rows or
// columns changes the colours. Red wraps from column 7 on: 7 * 37 = 259 is stored as 3.
testenv::TruePicture ColourPicture(int width, int height) {
  return testenv::MakeTruePicture(width, height, [](int x, int y) {
    return Rgb{static_cast<BYTE>(x * 37), static_cast<BYTE>(y * 23), static_cast<BYTE>(255 - x * 11)};
  });
}

// A grey picture: the grey ramp, the file's first row in the image's last.
void ExpectGrey(const ReadResult& r, int width, int height, const Bytes& pixels) {
  // ASSERT leaves only this helper, before the image is indexed; the calling test runs on.
  ASSERT_EQ(r.outcome, GreyRamp);
  // Stored rows are padded to a multiple of 4 bytes: a width of 5 gives 8, and 3 rows make 794 +
  // 24 = 818 bytes.
  const ULONG stride = BmpStride8(width);
  EXPECT_EQ(r.At(BmpFileSize), BmpPixels8 + stride * height);
  EXPECT_EQ(r.Short(BmpWidth), width);
  EXPECT_EQ(r.Short(BmpHeight), height);
  EXPECT_EQ(r.Short(BmpBitCount), 8);
  // The palette lies between the 26 header bytes and the pixels, 26 + 3 * 256 = 794. Entry i must
  // be grey i, so that a pixel's index is also its brightness.
  for (int i = 0; i < 256; ++i)
    ASSERT_TRUE(r.image[26 + 3 * i] == i && r.image[27 + 3 * i] == i && r.image[28 + 3 * i] == i) << i;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(r.image[BmpPixels8 + stride * (height - 1 - y) + x], pixels[y * width + x]) << x << "," << y;
}

// Expects one palette entry for each colour cell that occurs in the picture, in ascending order of
// the cells' keys, and each pixel pointing at the entry of its own cell. Colours are compared
// after CellOf and CellColour, not with the exact source colour.
void ExpectColour(const ReadResult& r, const testenv::TruePicture& picture) {
  ASSERT_EQ(r.outcome, OwnPalette);
  const ULONG stride = BmpStride8(picture.width);
  // The set drops repeated cells and sorts the keys; the palette check below relies on that order.
  std::set<int> cells;
  for (const Rgb& c : picture.pixels) cells.insert(fixtures::CellOf(c));
  ASSERT_LT(cells.size(), 256u);
  // Palette entries are stored blue, green, red, so the bytes are picked from last to first to
  // build an Rgb.
  auto triple = [&](int i) { return Rgb{r.image[28 + 3 * i], r.image[27 + 3 * i], r.image[26 + 3 * i]}; };
  int j = 0;
  for (int key : cells) EXPECT_EQ(triple(j++), fixtures::CellColour(key));
  // Compares through the palette, not by index. The picture's top row is the last one stored,
  // hence height - 1 - y.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      ASSERT_EQ(triple(r.image[BmpPixels8 + stride * (picture.height - 1 - y) + x]),
                fixtures::CellColour(fixtures::CellOf(picture.At(x, y))))
          << x << "," << y;
}

// ReadTiff takes a path, so the bytes go through a file in a directory of their own.
ReadResult ReadBytes(const Bytes& file) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.path() / "t.tif", file);
  return Read(ReadTiff, dir.path() / "t.tif");
}

TEST(ReadTiff, GreyPictureWithOneStrip) {
  const Bytes pixels = GreyPixels(5, 3);
  // The same pixels must come out wherever the directory stands, as its place is given by the
  // offset in the header.
  for (bool after : {false, true}) {
    SCOPED_TRACE(after ? "directory after the pixels" : "directory at 8");
    TiffOptions options;
    options.directoryAfterPixels = after;
    ExpectGrey(ReadBytes(fixtures::Tiff(5, 3, 1, pixels, options)), 5, 3, pixels);
  }
}

TEST(ReadTiff, ColourPictureWithBitsPerSampleArray) {
  const testenv::TruePicture picture = ColourPicture(5, 3);
  ExpectColour(ReadBytes(fixtures::Tiff(5, 3, 3, fixtures::RgbBytes(picture))), picture);
}

TEST(ReadTiff, UnsupportedCombinationsFail) {
  // Each field is tag, type (3 is a 16-bit SHORT) and values, and takes the place of the field
  // with that tag in the fixture's directory.
  struct Case {
    const char* what;
    uint16_t samples;
    TiffField field;
  } cases[] = {
      {"BitsPerSample 4", 1, {258, 3, {4}}},   {"BitsPerSample 16", 1, {258, 3, {16}}},
      {"BitsPerSample 1", 1, {258, 3, {1}}},   {"SamplesPerPixel 4", 3, {277, 3, {4}}},
      {"Compression 5", 1, {259, 3, {5}}},     {"SamplesPerPixel 2", 1, {277, 3, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TiffOptions options;
    options.replace = {c.field};
    EXPECT_EQ(ReadBytes(fixtures::Tiff(4, 4, c.samples, Bytes(4 * 4 * c.samples, 9), options)).outcome, Failed);
  }
}

TEST(ReadTiff, PaletteAndWhiteIsZeroPicturesAreShownAsGreys) {
  const Bytes pixels = GreyPixels(4, 2);
  // Tag 262 is PhotometricInterpretation: 0 is WhiteIsZero, 3 a palette picture. The expected
  // pixels are the stored ones, so a 1 stays grey 1 and is not inverted to 254.
  for (uint32_t photometric : {0u, 3u}) {
    SCOPED_TRACE(photometric);
    TiffOptions options;
    options.replace = {{262, 3, {photometric}}};
    ExpectGrey(ReadBytes(fixtures::Tiff(4, 2, 1, pixels, options)), 4, 2, pixels);
  }
}

TEST(ReadTiff, MMFileIsTheRawPicture) {
  // A TIFF directory follows the mark, yet the raw picture is read.
  Bytes file = fixtures::Tiff(5, 3, 1, GreyPixels(5, 3));
  file[0] = file[1] = 'M';
  // The raw pixels begin at offset 6408, 320 to a row. Only 150 of the 200 rows are present, to
  // exercise a file that ends early.
  file.resize(6408 + 320 * 150, 0);
  // Each byte follows from its file offset, so a wrong start or row length shows: the first pixel
  // is 6408 * 7 modulo 256 = 56.
  for (size_t i = 6408; i < file.size(); ++i) file[i] = static_cast<BYTE>(i * 7);
  const ReadResult r = ReadBytes(file);
  ASSERT_EQ(r.outcome, RawGrey);
  // 794 bytes of headers and palette plus 320 * 200 pixels; the size is full although the file is
  // short.
  ASSERT_EQ(r.image.size(), 64794u);
  EXPECT_EQ(r.At(BmpFileSize), 64794u);
  EXPECT_EQ(r.Short(BmpWidth), 320);
  EXPECT_EQ(r.Short(BmpHeight), 200);
  EXPECT_EQ(r.image[26 + 3 * 200], 200);
  for (int row = 0; row < 200; ++row) {
    const size_t stored = BmpPixels8 + 320 * (199 - row);
    for (int x = 0; x < 320; ++x) {
      // Rows past the end of the file stay 0.
      const BYTE expected = row < 150 ? static_cast<BYTE>((6408 + 320 * row + x) * 7) : 0;
      ASSERT_EQ(r.image[stored + x], expected) << row << "," << x;
    }
  }
  // The mark alone is enough: with no pixel bytes at all the outcome is still RawGrey.
  EXPECT_EQ(ReadBytes(Bytes{'M', 'M'}).outcome, RawGrey);
}

// A directory at 8 written entry by entry: tag, type, count, value.
Bytes DirectoryAt8(const std::vector<std::array<uint32_t, 4>>& entries, size_t pixelsAt, const Bytes& pixels) {
  // Room for the entry count, 12 bytes an entry and the 4-byte offset of the next directory, even
  // when that passes pixelsAt; the writes below need it.
  Bytes file(std::max<size_t>(pixelsAt, 10 + 12 * entries.size() + 4), 0);
  file[0] = file[1] = 'I';
  testenv::Put16(file, 2, 42);
  testenv::Put32(file, 4, 8);
  testenv::Put16(file, 8, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    testenv::Put16(file, 10 + 12 * i, entries[i][0]);
    testenv::Put16(file, 12 + 12 * i, entries[i][1]);
    testenv::Put32(file, 14 + 12 * i, entries[i][2]);
    // Little-endian order puts a 16-bit value in the first two bytes of the slot, so one 32-bit
    // write serves both SHORT and LONG.
    testenv::Put32(file, 18 + 12 * i, entries[i][3]);
  }
  // Puts the pixels exactly at pixelsAt, cutting off whatever part of a long directory reaches
  // beyond it. The first 32 entries end at 10 + 12 * 32 = 394 and stay whole with pixels at 400.
  file.resize(pixelsAt);
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

TEST(ReadTiffDirectory, ScanEndsAtTag0Above511OrAfter32Entries) {
  const Bytes pixels = GreyPixels(3, 2);
  const std::array<uint32_t, 4> width{256, 4, 1, 3}, length{257, 4, 1, 2}, bits{258, 3, 1, 8},
      strips{273, 4, 1, 400}, filler{300, 3, 1, 0}, big{512, 3, 1, 0}, none{0, 0, 0, 0};
  EXPECT_EQ(ReadBytes(DirectoryAt8({width, length, bits, strips}, 400, pixels)).outcome, GreyRamp);
  // The strip offset now follows the entry that ends the scan. It is never seen, and the read
  // fails as if the tag were missing.
  EXPECT_EQ(ReadBytes(DirectoryAt8({width, length, bits, big, strips}, 400, pixels)).outcome, Failed);
  EXPECT_EQ(ReadBytes(DirectoryAt8({width, length, none, bits, strips}, 400, pixels)).outcome, Failed);
  std::vector<std::array<uint32_t, 4>> many(31, filler);
  // Three entries before 31 fillers make 34, so index 31 is a filler that can be exchanged for the
  // strip offset.
  many.insert(many.begin(), {width, length, bits});
  many[31] = strips;  // the 32nd entry is read, the 33rd is not
  EXPECT_EQ(ReadBytes(DirectoryAt8(many, 400, pixels)).outcome, GreyRamp);
  many[31] = filler;
  many.push_back(strips);
  EXPECT_EQ(ReadBytes(DirectoryAt8(many, 400, pixels)).outcome, Failed);
}

TEST(ReadTiffDirectory, MissingTagsFailOrTakeTheirDefaults) {
  const Bytes pixels = GreyPixels(4, 3);
  // Compression (259) defaults to none and SamplesPerPixel (277) to 1, which suits this picture.
  // The TIFF default for BitsPerSample (258) is 1 bit, a depth the reader refuses; size and strip
  // offset have no default.
  struct Case {
    uint16_t tag;
    ReadOutcome outcome;
  } cases[] = {{256, Failed}, {257, Failed}, {273, Failed}, {258, Failed}, {259, GreyRamp}, {277, GreyRamp}};
  for (bool after : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "without tag " << c.tag << (after ? ", directory after" : ""));
      // A complete file first, so that nothing may come from its slots.
      ASSERT_EQ(ReadBytes(fixtures::Tiff(4, 3, 1, pixels)).outcome, GreyRamp);
      TiffOptions options;
      options.omit = {c.tag};
      options.directoryAfterPixels = after;
      EXPECT_EQ(ReadBytes(fixtures::Tiff(4, 3, 1, pixels, options)).outcome, c.outcome);
    }
  }
}

TEST(ReadTiffDirectory, BitsPerSampleArrayBeyond394Bytes) {
  // Directory at 8, the (8, 8, 8) array after the pixels.
  const testenv::TruePicture picture = ColourPicture(10, 10);
  Bytes pixels = fixtures::RgbBytes(picture);
  const uint32_t arrayAt = 400 + static_cast<uint32_t>(pixels.size());
  // Three SHORTs take 6 bytes and do not fit the 4-byte slot, so the slot holds their offset, 400
  // + 300 = 700.
  Bytes file = DirectoryAt8({{256, 4, 1, 10}, {257, 4, 1, 10}, {258, 3, 3, arrayAt}, {273, 4, 1, 400}, {277, 3, 1, 3}},
                            400, pixels);
  for (int i = 0; i < 3; ++i) testenv::Append16(file, 8);
  ExpectColour(ReadBytes(file), picture);
  file.resize(file.size() - 6);  // the array is missing: past the end
  EXPECT_EQ(ReadBytes(file).outcome, Failed);
}

TEST(ReadTiff, SeveralStripsJoinInStripOffsetsOrder) {
  const testenv::TruePicture picture = ColourPicture(7, 9);
  const Bytes grey = GreyPixels(7, 9);
  for (bool after : {false, true}) {
    for (bool reverse : {false, true}) {
      for (uint16_t type : {uint16_t{3}, uint16_t{4}}) {
        SCOPED_TRACE(testing::Message() << (after ? "after" : "at 8") << (reverse ? ", reversed" : "")
                                        << ", type " << type);
        TiffOptions options;
        options.directoryAfterPixels = after;
        // Nine rows at two a strip make five strips, the last with a single row.
        options.rowsPerStrip = 2;
        options.reverseStrips = reverse;
        // Strip fields may be SHORT (3) or LONG (4), so the reader must step through them by 2 or
        // 4 bytes.
        options.stripType = type;
        const Bytes file = fixtures::Tiff(7, 9, 3, fixtures::RgbBytes(picture), options);
        ExpectColour(ReadBytes(file), picture);
        ExpectGrey(ReadBytes(fixtures::Tiff(7, 9, 1, grey, options)), 7, 9, grey);
      }
    }
  }
}

TEST(ReadTiff, StripsThatTheFileDoesNotHoldFail) {
  const Bytes pixels = GreyPixels(6, 6);
  TiffOptions several;
  // Six rows give three strips of 2 * 6 = 12 bytes each.
  several.rowsPerStrip = 2;
  Bytes file = fixtures::Tiff(6, 6, 1, pixels, several);
  ASSERT_EQ(ReadBytes(file).outcome, GreyRamp);
  file.resize(file.size() - 1);  // the last strip ends past the end
  EXPECT_EQ(ReadBytes(file).outcome, Failed);
  TiffOptions lying = several;
  lying.replace = {{279, 4, {12, 12, 11}}};  // strips hold one byte too few
  EXPECT_EQ(ReadBytes(fixtures::Tiff(6, 6, 1, pixels, lying)).outcome, Failed);
  TiffOptions noCounts = several;
  // Several strips need their StripByteCounts (279). A lone strip does without: the directories
  // from DirectoryAt8 carry no such tag and still read.
  noCounts.omit = {279};
  EXPECT_EQ(ReadBytes(fixtures::Tiff(6, 6, 1, pixels, noCounts)).outcome, Failed);
  Bytes single = fixtures::Tiff(6, 6, 1, pixels);
  single.resize(single.size() - 1);
  EXPECT_EQ(ReadBytes(single).outcome, Failed);
}

// Files that libtiff writes (through Pillow): the directory after the pixels,
// the BitsPerSample array at the end of the file, 8 KB strips.
TEST(ReadTiff, FilesWrittenByLibtiff) {
  testenv::TempDir dir;
  // Blocks of 10 x 10 pixels: 135 cells.
  const testenv::TruePicture picture = testenv::MakeTruePicture(150, 90, [](int x, int y) {
    // Steps of 16 between blocks keep them in separate cells, and 15 * 9 = 135 stays under the 256
    // that ExpectColour allows.
    return Rgb{static_cast<BYTE>(x / 10 * 16 + 3), static_cast<BYTE>(y / 10 * 16 + 5), 100};
  });
  testenv::WriteFile(dir.path() / "rgb.raw", fixtures::RgbBytes(picture));
  // An RGB row takes 450 bytes, so 8192 bytes hold 18 whole rows and the 90 rows need several
  // strips; the grey picture's 13500 bytes exceed one strip too.
  const std::string program = R"(
import sys
from PIL import Image, TiffImagePlugin
TiffImagePlugin.WRITE_LIBTIFF = True
raw = open(sys.argv[1], 'rb').read()
image = Image.frombytes('RGB', (150, 90), raw)
image.save(sys.argv[2], compression='raw')
image.save(sys.argv[3], compression='raw', strip_size=8192)
image.convert('L').save(sys.argv[4], compression='raw', strip_size=8192)
)";
  const std::filesystem::path one = dir.path() / "one.tif", strips = dir.path() / "strips.tif",
                              grey = dir.path() / "grey.tif";
  ASSERT_EQ(fixtures::RunPython(program, {(dir.path() / "rgb.raw").string(), one.string(), strips.string(), grey.string()}), 0);
  const Bytes stripsFile = testenv::ReadFile(strips);
  // Offset 4 holds the directory's position. Above 8 it does not directly follow the header, which
  // is the layout this test is meant to cover.
  ASSERT_GT(testenv::Get32(stripsFile, 4), 8u);
  ExpectColour(Read(ReadTiff, one), picture);
  ExpectColour(Read(ReadTiff, strips), picture);
  // Only the outcome and size are checked, since the grey levels come from Pillow's own
  // conversion.
  const ReadResult greyResult = Read(ReadTiff, grey);
  ASSERT_EQ(greyResult.outcome, GreyRamp);
  EXPECT_EQ(greyResult.Short(BmpWidth), 150);
  EXPECT_EQ(greyResult.Short(BmpHeight), 90);
}

}  // namespace
