// The standard palette, the dither table and the conversion of a picture's
// palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/palette.h"
#include "graphics/colours.h"

namespace {

// Checks a 256-colour palette, stored blue first, and a table of 2048 dither records that imitate
// other colours with it. The palette is rebuilt from evenly spaced levels: 7 reds x 8 greens x 4
// blues make 224 colours, and 32 greys fill the rest. MapToStandardPalette is run on made-up
// images; it looks up one 16-byte pattern per palette entry and then replaces the image's palette
// with the standard one.
constexpr BYTE kRed[7] = {0, 43, 85, 128, 170, 213, 255};
constexpr BYTE kGreen[8] = {0, 36, 73, 109, 146, 182, 219, 255};
constexpr BYTE kBlue[4] = {0, 85, 170, 255};
// Level k is k * 255 / 31 rounded: k = 3 gives 24.7, stored as 25.
constexpr BYTE kGrey[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                            90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                            181, 189, 197, 206, 214, 222, 230, 239, 247, 255};

// A picture image with a 256-entry palette at byte 26.
std::vector<BYTE> ImageWithPalette(const std::vector<std::array<BYTE, 3>>& rgbs) {
  // The 16 zero bytes after the palette let a test notice a write past its end.
  std::vector<BYTE> image(26 + 768 + 16, 0);
  for (size_t c = 0; c < rgbs.size(); ++c) {
    image[26 + 3 * c] = rgbs[c][2];
    image[27 + 3 * c] = rgbs[c][1];
    image[28 + 3 * c] = rgbs[c][0];
  }
  return image;
}

}  // namespace

TEST(StandardPalette, CubeWithGreyRampInTheMiddle) {
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    const BYTE* e = StandardPalette[k];
    if (k >= 112 && k < 144) {
      EXPECT_EQ(e[0], kGrey[k - 112]);
      EXPECT_EQ(e[1], kGrey[k - 112]);
      EXPECT_EQ(e[2], kGrey[k - 112]);
      continue;
    }
    // Closes the gap left by the greys, so that m = red * 32 + green * 4 + blue. For k = 172, m is
    // 140: red level 4 (170), green level 3 (109), blue level 0.
    int m = k < 112 ? k : k - 32;
    EXPECT_EQ(e[0], kBlue[m % 4]);
    EXPECT_EQ(e[1], kGreen[(m / 4) % 8]);
    EXPECT_EQ(e[2], kRed[m / 32]);
  }
  // Black twice, white twice.
  EXPECT_EQ(StandardPalette[112][0] + StandardPalette[0][1], 0);
  // The bitwise AND is 255 only when both bytes are 255.
  EXPECT_EQ(StandardPalette[143][2] & StandardPalette[255][2], 255);
}

// The device colour table, which every new 8-bit bitmap and the screen
// carry, holds the same colours in the same order.
TEST(StandardPalette, IsTheDeviceColourTable) {
  const RGB* device = gfx::DeviceTable();
  // The same pointer, not just equal contents, so the loop below covers the default 8-bit table
  // too.
  ASSERT_EQ(gfx::DefaultTable(8), device);
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(device[k].bBlue, StandardPalette[k][0]);
    EXPECT_EQ(device[k].bGreen, StandardPalette[k][1]);
    EXPECT_EQ(device[k].bRed, StandardPalette[k][2]);
  }
}

TEST(DitherTable, EdgeCaseRecords) {
  struct Case {
    BYTE red, green, blue;
    BYTE p0, p1, p2, p3;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {255, 255, 255, 223, 251, 251, 254},
      {128, 128, 128, 127, 128, 128, 127},
      {32, 32, 32, 116, 116, 116, 116},
      {224, 224, 224, 139, 140, 139, 139},
      {16, 16, 8, 4, 32, 32, 4},
      {255, 0, 0, 192, 224, 224, 224},
      {0, 255, 0, 28, 24, 24, 28},
      {0, 0, 255, 3, 3, 3, 2},
      {200, 100, 50, 172, 205, 201, 172},
  };
  std::vector<std::array<BYTE, 3>> colours;
  for (const Case& c : cases) colours.push_back({c.red, c.green, c.blue});
  std::vector<BYTE> image = ImageWithPalette(colours);
  BYTE(*patterns)[16] = nullptr;
  EXPECT_EQ(MapToStandardPalette(image.data(), &patterns), 1);
  EXPECT_EQ(patterns, DitherPatterns);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
    BYTE expected[16];
    // A pattern is two rows of eight pels: p0 and p1 alternate in the first, p2 and p3 in the
    // second.
    for (int col = 0; col < 8; ++col) {
      expected[col] = col % 2 ? c.p1 : c.p0;
      expected[8 + col] = col % 2 ? c.p3 : c.p2;
    }
    EXPECT_EQ(std::memcmp(patterns[i], expected, 16), 0);
    // The index keeps the top 4 bits of red and green and the top 3 of blue. 200, 100, 50 gives 12
    // * 128 + 6 * 8 + 1 = 1585.
    int n = (c.red / 16) * 128 + (c.green / 16) * 8 + c.blue / 32;
    EXPECT_EQ(std::memcmp(DitherTable[n], expected, 16), 0);
  }
  EXPECT_EQ(sizeof(DitherTable), 32768u);
}

TEST(DitherTable, EveryRecordRepeatsWithPeriodTwoAndNeverUsesTheSecondWhite) {
  for (int n = 0; n < 2048; ++n) {
    // Starting at 2 keeps both comparisons inside their own row: 6 + c is never below 8.
    for (int c = 2; c < 8; ++c) {
      ASSERT_EQ(DitherTable[n][c], DitherTable[n][c - 2]) << n;
      ASSERT_EQ(DitherTable[n][8 + c], DitherTable[n][6 + c]) << n;
    }
    for (int b = 0; b < 16; ++b) ASSERT_NE(DitherTable[n][b], 255) << n;
  }
}

TEST(MapToStandardPalette, OverwritesThePaletteAndConvertsAgainThroughIt) {
  std::vector<std::array<BYTE, 3>> colours(256);
  for (int c = 0; c < 256; ++c) colours[c] = {BYTE(c), BYTE(255 - c), BYTE(c * 7)};
  std::vector<BYTE> image = ImageWithPalette(colours);
  BYTE(*patterns)[16] = nullptr;
  MapToStandardPalette(image.data(), &patterns);
  EXPECT_EQ(std::memcmp(image.data() + 26, StandardPalette, 768), 0);
  EXPECT_EQ(image[26 + 768], 0);  // nothing beyond the palette is touched
  // The second call reads the palette the first one wrote, so the patterns now describe the
  // standard colours and those of the original picture are gone. White, for example, now uses
  // record 15 * 128 + 15 * 8 + 7 = 2047.
  MapToStandardPalette(image.data(), &patterns);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const BYTE* e = StandardPalette[c];
    int n = (e[2] / 16) * 128 + (e[1] / 16) * 8 + e[0] / 32;
    EXPECT_EQ(std::memcmp(patterns[c], DitherTable[n], 16), 0);
  }
}
