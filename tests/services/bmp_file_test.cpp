// The BMP file parser on valid images of both header forms and on broken
// ones: truncation anywhere and fields that point outside the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/bmp_file.h"

namespace {

void Put16(std::vector<BYTE>& b, size_t at, uint32_t v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// A Windows-form image: 40-byte header, 4-byte colour entries.
std::vector<BYTE> WindowsImage(int32_t width, int32_t height, USHORT bits, uint32_t used) {
  const uint32_t entries = used ? used : (bits <= 8 ? 1u << bits : 0);
  const uint32_t off = 14 + 40 + 4 * entries;
  const size_t rows = bmpfile::RowBytes(static_cast<ULONG>(width), bits) * static_cast<size_t>(height);
  std::vector<BYTE> b(off + rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, off);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 46, used);
  for (uint32_t i = 0; i < entries; ++i) b[54 + 4 * i + 2] = static_cast<BYTE>(i);  // red = index
  return b;
}

}  // namespace

TEST(BmpFile, EncodedCoreImageParsesBack) {
  for (USHORT bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    RGB colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = RGB{BYTE(i), BYTE(255 - i), 7};
    std::vector<BYTE> image;
    size_t off = 0;
    ASSERT_TRUE(bmpfile::EncodeCore(13, 5, bits, colours, 0xA1B2C3D4u, &image, &off));
    bmpfile::Picture p;
    ASSERT_TRUE(bmpfile::Parse(image.data(), image.size(), &p));
    EXPECT_EQ(p.width, 13);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(p.bitCount, bits);
    EXPECT_EQ(p.bitsOffset, off);
    EXPECT_EQ(p.bitsSize, bmpfile::RowBytes(13, bits) * 5);
    EXPECT_EQ(off + p.bitsSize, image.size());
    EXPECT_EQ(p.stamp, 0xA1B2C3D4u);
    if (bits <= 8) {
      EXPECT_EQ(p.colours[(1 << bits) - 1].bBlue, (1 << bits) - 1);
    }
  }
}

TEST(BmpFile, ShortColourTableOfTheWindowsForm) {
  std::vector<BYTE> b = WindowsImage(3, 2, 8, 3);
  bmpfile::Picture p;
  ASSERT_TRUE(bmpfile::Parse(b.data(), b.size(), &p));
  EXPECT_EQ(p.colourCount, 256);
  EXPECT_EQ(p.colours[2].bRed, 2);
  EXPECT_EQ(p.colours[3].bRed, 0);  // entries past clrUsed are black
}

TEST(BmpFile, EveryTruncationIsRefused) {
  for (const std::vector<BYTE>& image : {WindowsImage(5, 3, 4, 0), WindowsImage(2, 2, 24, 0)}) {
    bmpfile::Picture p;
    ASSERT_TRUE(bmpfile::Parse(image.data(), image.size(), &p));
    for (size_t size = 0; size < image.size(); ++size) {
      SCOPED_TRACE(size);
      EXPECT_FALSE(bmpfile::Parse(image.data(), size, &p));
    }
  }
}

TEST(BmpFile, BrokenFieldsAreRefused) {
  struct Case {
    const char* what;
    size_t at;
    int width;  // 2 or 4 bytes
    uint32_t value;
  } cases[] = {
      {"signature", 0, 2, 0x4142},          {"offset past the end", 10, 4, 0xFFFFFF00u},
      {"offset inside the table", 10, 4, 60}, {"header size", 14, 4, 20},
      {"zero width", 18, 4, 0},             {"width over 16 bits", 18, 4, 70000},
      {"negative width", 18, 4, 0xFFFFFFFFu}, {"top-down rows", 22, 4, 0xFFFFFFFEu},
      {"height beyond the data", 22, 4, 3},  {"two planes", 26, 2, 2},
      {"16 bits", 28, 2, 16},               {"run-length compression", 30, 4, 1},
      {"table larger than the depth", 46, 4, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> b = WindowsImage(3, 2, 8, 0);
    if (c.width == 2) Put16(b, c.at, c.value);
    else Put32(b, c.at, c.value);
    bmpfile::Picture p;
    EXPECT_FALSE(bmpfile::Parse(b.data(), b.size(), &p));
  }
}
