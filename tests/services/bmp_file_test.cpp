// The BMP file checks and parse on valid images of both header forms and on
// broken ones (truncation anywhere, fields that point outside the image),
// and the core-form writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bmp_file.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "graphics/bitmap_io.h"

namespace {

// A Windows-form image: 40-byte header, 4-byte colour entries.
std::vector<BYTE> WindowsImage(int32_t width, int32_t height, USHORT bits, uint32_t used) {
  const uint32_t entries = used ? used : BmpTableEntries(bits);
  const uint32_t off = BmpCheckedBytes + 4 * entries;
  const size_t rows = BmpRowBytes(static_cast<ULONG>(width), bits) * static_cast<size_t>(height);
  std::vector<BYTE> b(off + rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(&b[BmpFileSize], static_cast<uint32_t>(b.size()));
  PutU32(&b[BmpBitsOffset], off);
  PutU32(&b[BmpHeaderSize], 40);
  PutU32(&b[BmpInfoWidth], static_cast<uint32_t>(width));
  PutU32(&b[BmpInfoHeight], static_cast<uint32_t>(height));
  PutU16(&b[BmpInfoPlanes], 1);
  PutU16(&b[BmpInfoBitCount], bits);
  PutU32(&b[BmpInfoColoursUsed], used);
  for (uint32_t i = 0; i < entries; ++i) b[BmpCheckedBytes + 4 * i + 2] = static_cast<BYTE>(i);  // red = index
  return b;
}

std::vector<BYTE> CoreImage(USHORT width, USHORT height, USHORT bits, const RGB* colours, ULONG stamp) {
  std::vector<BYTE> image(BmpCoreBitsOffset(bits) + BmpRowBytes(width, bits) * height, 0);
  EXPECT_EQ(WriteBmpCoreHeader(image.data(), width, height, bits, colours, stamp), image.size());
  return image;
}

}  // namespace

TEST(BmpFile, CoreImageParsesBack) {
  for (USHORT bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    RGB colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = RGB{BYTE(i), BYTE(255 - i), 7};
    const std::vector<BYTE> image = CoreImage(13, 5, bits, colours, 0xA1B2C3D4u);
    BmpPicture p;
    ASSERT_TRUE(ParseBmpImage(image.data(), image.size(), &p));
    EXPECT_EQ(p.layout.width, 13);
    EXPECT_EQ(p.layout.height, 5);
    EXPECT_EQ(p.layout.bitCount, bits);
    EXPECT_EQ(p.layout.bitsOffset, BmpCoreBitsOffset(bits));
    EXPECT_EQ(p.bitsSize, BmpRowBytes(13, bits) * 5);
    EXPECT_EQ(p.layout.bitsOffset + p.bitsSize, image.size());
    EXPECT_EQ(p.stamp, 0xA1B2C3D4u);
    if (bits <= 8) {
      EXPECT_EQ(p.colours[(1 << bits) - 1].bBlue, (1 << bits) - 1);
    }
  }
}

TEST(BmpFile, CoreWriterRefusesWhatItCannotWrite) {
  BYTE head[BmpPixels8] = {};
  EXPECT_EQ(WriteBmpCoreHeader(head, 0, 5, 8, nullptr, 0), 0u);
  EXPECT_EQ(WriteBmpCoreHeader(head, 5, 0, 8, nullptr, 0), 0u);
  EXPECT_EQ(WriteBmpCoreHeader(head, 65535, 65535, 24, nullptr, 0), 0u);  // 4 GiB and more
  EXPECT_EQ(head[0], 0);
  EXPECT_EQ(WriteBmpCoreHeader(head, 3, 2, 8, nullptr, 0), BmpPixels8 + 4u * 2);
}

TEST(BmpFile, ShortColourTableOfTheWindowsForm) {
  std::vector<BYTE> b = WindowsImage(3, 2, 8, 3);
  BmpPicture p;
  ASSERT_TRUE(ParseBmpImage(b.data(), b.size(), &p));
  EXPECT_EQ(p.layout.paletteEntries, 256u);
  EXPECT_EQ(p.layout.paletteHeld, 3u);
  EXPECT_EQ(p.colours[2].bRed, 2);
  EXPECT_EQ(p.colours[3].bRed, 0);  // entries past clrUsed are black
}

TEST(BmpFile, ColoursPastTheCountUsedAreBlack) {
  std::vector<BYTE> b = WindowsImage(3, 2, 8, 0);
  PutU32(&b[BmpInfoColoursUsed], 5);
  BmpPicture p;
  ASSERT_TRUE(ParseBmpImage(b.data(), b.size(), &p));
  EXPECT_EQ(p.colours[4].bRed, 4);
  EXPECT_EQ(p.colours[5].bRed, 0);
}

TEST(BmpFile, EveryTruncationIsRefused) {
  for (const std::vector<BYTE>& image : {WindowsImage(5, 3, 4, 0), WindowsImage(2, 2, 24, 0)}) {
    BmpPicture p;
    ASSERT_TRUE(ParseBmpImage(image.data(), image.size(), &p));
    // A true-colour file may lack the padding of its last row, no more.
    const size_t shortest = image.size() - (p.layout.bitCount == 24 ? 2 : 0);
    for (size_t size = 0; size < image.size(); ++size) {
      SCOPED_TRACE(size);
      EXPECT_EQ(ParseBmpImage(image.data(), size, &p), size >= shortest ? 1 : 0);
    }
  }
}

// The bitmap of a 24-bit image that lacks its last row's padding holds every
// pel of it.
TEST(BmpFile, BitmapOfAnImageWithoutItsLastPadding) {
  std::vector<BYTE> image = WindowsImage(2, 2, 24, 0);
  for (size_t at = BmpCheckedBytes; at < image.size(); ++at) image[at] = static_cast<BYTE>(at);
  image.resize(image.size() - 2);
  BmpPicture p;
  ASSERT_TRUE(ParseBmpImage(image.data(), image.size(), &p));
  const HAB hab = WinInitialize(0);
  std::vector<BYTE> copy = image;
  const HBITMAP hbm = bmpio::CreateBitmap(hab, p, copy);
  ASSERT_NE(hbm, 0u);
  std::vector<BYTE> back;
  ASSERT_TRUE(bmpio::QueryBitmapImage(hab, hbm, 0, &back));
  ASSERT_EQ(back.size(), BmpCoreBitsOffset(24) + 16u);
  for (size_t row = 0; row < 2; ++row) {
    const auto pels = back.begin() + BmpCoreBitsOffset(24) + 8 * row;
    EXPECT_TRUE(std::equal(pels, pels + 6, image.begin() + BmpCheckedBytes + 8 * row)) << row;
  }
  GpiDeleteBitmap(hbm);
  WinTerminate(hab);
}

TEST(BmpFile, BrokenFieldsAreRefused) {
  struct Case {
    const char* what;
    size_t at;
    int width;  // 2 or 4 bytes
    uint32_t value;
  } cases[] = {
      {"offset past the end", 10, 4, 0xFFFFFF00u},
      {"offset inside the header", 10, 4, 50},
      {"header size read in the core form", 14, 4, 20},
      {"zero width", 18, 4, 0},
      {"width over 16 bits", 18, 4, 70000},
      {"negative width", 18, 4, 0xFFFFFFFFu},
      {"top-down rows", 22, 4, 0xFFFFFFFEu},
      {"height beyond the data", 22, 4, 3},
      {"2 bits", 28, 2, 2},
      {"run-length compression", 30, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> b = WindowsImage(3, 2, 8, 0);
    if (c.width == 2) PutU16(&b[c.at], static_cast<USHORT>(c.value));
    else PutU32(&b[c.at], c.value);
    BmpPicture p;
    EXPECT_FALSE(ParseBmpImage(b.data(), b.size(), &p));
  }
}

// The readers take files whatever their mark, planes and count of colours
// used say, and rows that begin inside a full colour table (the entries
// before them are used), and so do the checks; a depth that no bitmap holds
// parses but makes no bitmap.
TEST(BmpFile, FieldsThatAreNotExamined) {
  struct Case {
    const char* what;
    USHORT bits;
    size_t at;
    int width;
    uint32_t value;
    bool bitmap;
  } cases[] = {
      {"no BM mark", 8, 0, 2, 0x4142, true},
      {"two planes", 8, 26, 2, 2, true},
      {"more colours used than the depth has", 8, 46, 4, 300, true},
      {"rows inside the colour table", 8, 10, 4, 62, true},
      {"16 bits", 16, 0, 2, 0x4D42, false},
  };
  const HAB hab = WinInitialize(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> b = WindowsImage(3, 2, c.bits, 0);
    if (c.width == 2) PutU16(&b[c.at], static_cast<USHORT>(c.value));
    else PutU32(&b[c.at], c.value);
    BmpPicture p;
    ASSERT_TRUE(ParseBmpImage(b.data(), b.size(), &p));
    const HBITMAP hbm = bmpio::CreateBitmap(hab, p, b);
    EXPECT_EQ(hbm != 0, c.bitmap);
    if (hbm) GpiDeleteBitmap(hbm);
  }
  WinTerminate(hab);
}
