// Bitmaps keep the pels and colour table they are given and give them back.
#include <algorithm>
#include <cstring>
#include <random>

#include "gfx_helpers.h"
#include "graphics/colours.h"


namespace {

// Random pels in the platform's row format, with the bits beyond each row's
// last pel zero (they are not pels, and come back as zero).
std::vector<BYTE> RandomRows(LONG width, LONG height, USHORT bits, std::mt19937* random) {
  // Both sizes are needed because a row can be longer than its pels: 13 pels of 8 bits use 104
  // bits, yet the row takes 16 bytes.
  size_t rowBytes = RowBytes(width, bits);
  size_t usedBits = size_t(width) * bits;
  std::vector<BYTE> rows(rowBytes * height);
  for (LONG y = 0; y < height; ++y) {
    for (size_t b = 0; b < usedBits / 8; ++b) rows[rowBytes * y + b] = (*random)() & 0xFF;
    // A part-used last byte keeps its high bits only. 13 pels of 1 bit leave 5 over: 0xFF00 >> 5
    // is 0x7F8, whose low byte 0xF8 masks off the three bits that are no pels.
    if (usedBits % 8) rows[rowBytes * y + usedBits / 8] = ((*random)() & 0xFF) & (0xFF00 >> (usedBits % 8));
  }
  return rows;
}

}  // namespace

TEST(BitmapBits, RoundTripKeepsPelsAndColourTable) {
  // The fixed seed gives the same pels at each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (USHORT bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // A width of 13 ends inside a byte at 1 and 4 bits and before the end of the padded row at 8
    // and 24, so each depth tests its row ends.
    const LONG w = 13, h = 5;
    MemorySpace space;
    HBITMAP bm = MakeBlankBitmap(space.ps, w, h, bits);
    ASSERT_NE(bm, 0u);
    ASSERT_EQ(GpiSetBitmap(space.ps, bm), 0u);

    InfoBlock in(w, h, bits);
    size_t colours = bits == 24 ? 0 : size_t(1) << bits;
    // The values wrap at 256, and i ^ 0x5A differs for each i, so no two entries are equal and a
    // swapped or shifted table would show.
    for (size_t i = 0; i < colours; ++i) in.colours()[i] = RGB{BYTE(i * 3), BYTE(255 - i), BYTE(i ^ 0x5A)};
    std::vector<BYTE> rows = RandomRows(w, h, bits, &random);
    EXPECT_EQ(GpiSetBitmapBits(space.ps, 0, h, rows.data(), in.get()), h);

    InfoBlock out(w, h, bits);
    // The 0xEE filler shows up bytes the query leaves unwritten. The whole buffer is compared, so
    // the padding has to come back as zero too.
    std::vector<BYTE> back(rows.size(), 0xEE);
    EXPECT_EQ(GpiQueryBitmapBits(space.ps, 0, h, back.data(), out.get()), h);
    EXPECT_EQ(back, rows);
    // An entry is three bytes. At 24 bits colours is 0 and nothing is compared, there being no
    // table.
    EXPECT_EQ(std::memcmp(out.colours(), in.colours(), colours * 3), 0);
    EXPECT_EQ(out.header()->cx, w);
    EXPECT_EQ(out.header()->cBitCount, bits);

    // Deselected first, since a bitmap still selected in a space cannot be deleted.
    GpiSetBitmap(space.ps, 0);
    EXPECT_TRUE(GpiDeleteBitmap(bm));
  }
}

TEST(BitmapBits, NewBitmapIsBlackWithTheDeviceTableOfItsDepth) {
  struct Case {
    USHORT bits;
    size_t colours;
  } cases[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    MemorySpace space;
    HBITMAP bm = MakeBlankBitmap(space.ps, 9, 3, c.bits);
    GpiSetBitmap(space.ps, bm);
    InfoBlock out(9, 3, c.bits);
    // Filled with 0xEE so that the zeros expected below can only come from the query.
    std::vector<BYTE> rows(RowBytes(9, c.bits) * 3, 0xEE);
    EXPECT_EQ(GpiQueryBitmapBits(space.ps, 0, 3, rows.data(), out.get()), 3);
    EXPECT_EQ(rows, std::vector<BYTE>(rows.size(), 0));
    if (c.colours) {
      EXPECT_EQ(std::memcmp(out.colours(), gfx::DefaultTable(c.bits), c.colours * 3), 0);
      EXPECT_EQ(out.colours()[c.colours - 1].bGreen, 255);  // black first, white last
    }
    GpiSetBitmap(space.ps, 0);
    GpiDeleteBitmap(bm);
  }
  // The 16-colour table holds the default colours, pale grey among them; the
  // 8-bit one is the device's.
  const RGB* four = gfx::DefaultTable(4);
  EXPECT_EQ(four[7].bRed, 204);
  EXPECT_EQ(four[8].bRed, 128);
  // This compares addresses: at 8 bits both functions must give the very same table, not a copy of
  // it.
  EXPECT_EQ(gfx::DefaultTable(8), gfx::DeviceTable());
}

TEST(BitmapBits, InitialisedCreationAndPartialScans) {
  MemorySpace space;
  InfoBlock info(4, 4, 8);
  // RGB lists blue, green, red, so this entry's bRed is 3. It is read back below to show that
  // setting pels without an info block leaves the table alone.
  info.colours()[9] = RGB{1, 2, 3};
  std::vector<BYTE> rows(16);
  for (int i = 0; i < 16; ++i) rows[i] = BYTE(i);
  HBITMAP bm = GpiCreateBitmap(space.ps, info.header(), CBM_INIT, rows.data(), info.get());
  ASSERT_NE(bm, 0u);
  GpiSetBitmap(space.ps, bm);
  EXPECT_EQ(Pels8(space.ps, 4, 4), rows);

  // Rows 2 and 3 only; asking for more than there are moves what there is.
  std::vector<BYTE> two(8, 0x77);
  // Five rows from row 2 would end at row 6, but the bitmap has four, so 2 is returned. The buffer
  // holds just those two rows of 4 bytes, and reading more would overrun it.
  EXPECT_EQ(GpiSetBitmapBits(space.ps, 2, 5, two.data(), nullptr), 2);
  std::vector<BYTE> expected(16, 0x77);
  // Rows 0 and 1 keep their first values, 0 to 7; the rest is the new 0x77.
  std::copy(rows.begin(), rows.begin() + 8, expected.begin());
  EXPECT_EQ(Pels8(space.ps, 4, 4), expected);
  InfoBlock out(4, 4, 8);
  std::vector<BYTE> top(4);
  EXPECT_EQ(GpiQueryBitmapBits(space.ps, 3, 1, top.data(), out.get()), 1);
  EXPECT_EQ(top, std::vector<BYTE>(4, 0x77));
  EXPECT_EQ(out.colours()[9].bRed, 3);

  // A buffer laid out for another depth is refused, as are bad scan ranges.
  InfoBlock other(4, 4, 4);
  // top has room for one row while four are asked for, so the refusal has to come before any pel
  // is copied.
  EXPECT_EQ(GpiQueryBitmapBits(space.ps, 0, 4, top.data(), other.get()), GPI_ALTERROR);
  EXPECT_EQ(GpiSetBitmapBits(space.ps, 0, 4, rows.data(), other.get()), GPI_ALTERROR);
  EXPECT_EQ(GpiSetBitmapBits(space.ps, -1, 1, rows.data(), nullptr), GPI_ALTERROR);
  EXPECT_EQ(GpiQueryBitmapBits(space.ps, 5, 1, top.data(), nullptr), GPI_ALTERROR);
  GpiSetBitmap(space.ps, 0);
  // The range is valid here; the call fails because no bitmap is selected any more.
  EXPECT_EQ(GpiSetBitmapBits(space.ps, 0, 4, rows.data(), nullptr), GPI_ALTERROR);
  GpiDeleteBitmap(bm);
}

TEST(BitmapBits, UnsupportedFormatsAndSizesAreRefused) {
  MemorySpace space;
  // Each case breaks one rule and keeps the others: no width, no height, a depth of 2, 16 or 32
  // bits, or three planes.
  struct Case {
    USHORT cx, cy, planes, bits;
  } cases[] = {{0, 5, 1, 8}, {5, 0, 1, 8}, {5, 5, 1, 2}, {5, 5, 1, 16}, {5, 5, 3, 8}, {5, 5, 1, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " planes " << c.planes << " bits " << c.bits);
    BITMAPINFOHEADER h{12, c.cx, c.cy, c.planes, c.bits};
    EXPECT_EQ(GpiCreateBitmap(space.ps, &h, 0, nullptr, nullptr), 0u);
  }
  // This header is a valid one, so the refusal comes from CBM_INIT without rows or an info block
  // to start from.
  BITMAPINFOHEADER h{12, 5, 5, 1, 8};
  EXPECT_EQ(GpiCreateBitmap(space.ps, &h, CBM_INIT, nullptr, nullptr), 0u);
}
