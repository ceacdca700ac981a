// PlatformCreateBitmapFromRows: the new bitmap's pels are written in place
// by the caller and its colour table is the one given.
#include <cstring>

#include "gfx_helpers.h"


namespace {

// Carried through the void* context between a test and FillRows: result is set beforehand to
// choose what the callback returns, and the other fields record what it was given. If rows is
// still 0 afterwards, the callback never ran.
struct Filling {
  LONG rows = 0;
  ULONG rowBytes = 0;
  bool zeroed = true;
  BOOL result = TRUE;
};

// Pel i of row j becomes j * 16 + i, after checking the pels came zeroed.
BOOL FillRows(PBYTE pels, ULONG rowBytes, LONG rows, PVOID context) {
  auto* filling = static_cast<Filling*>(context);
  filling->rows = rows;
  filling->rowBytes = rowBytes;
  for (LONG j = 0; j < rows; ++j)
    for (ULONG i = 0; i < rowBytes; ++i) {
      // Checked before the pel is overwritten, and one nonzero pel keeps the flag false for good.
      filling->zeroed = filling->zeroed && pels[j * rowBytes + i] == 0;
      // Values stay distinct while rows are at most 16 bytes long: pel 4 of row 2 is 36.
      pels[j * rowBytes + i] = static_cast<BYTE>(j * 16 + i);
    }
  return filling->result;
}

}  // namespace

TEST(BitmapRows, PelsWrittenInPlaceWithTheGivenTable) {
  MemorySpace space;
  const LONG w = 5, h = 3;
  InfoBlock info(w, h, 8);
  for (int i = 0; i < 256; ++i) info.colours()[i] = RGB{BYTE(i), BYTE(i / 2), BYTE(255 - i)};
  Filling filling;
  const HBITMAP bm = PlatformCreateBitmapFromRows(space.ps, info.header(), info.get(), FillRows, &filling);
  ASSERT_NE(bm, 0u);
  EXPECT_EQ(filling.rows, h);
  // The callback's rows have no padding: 5 bytes here, not the 8 of the query format.
  EXPECT_EQ(filling.rowBytes, ULONG{w});
  EXPECT_TRUE(filling.zeroed);
  ASSERT_EQ(GpiSetBitmap(space.ps, bm), 0u);
  const std::vector<BYTE> pels = Pels8(space.ps, w, h);
  for (LONG j = 0; j < h; ++j)
    for (LONG i = 0; i < w; ++i) EXPECT_EQ(pels[j * w + i], j * 16 + i) << i << "," << j;
  InfoBlock back(w, h, 8);
  // Asking for zero rows with no buffer fetches the colour table alone.
  GpiQueryBitmapBits(space.ps, 0, 0, nullptr, back.get());
  EXPECT_EQ(std::memcmp(back.colours(), info.colours(), 3 * 256), 0);
  GpiSetBitmap(space.ps, 0);
  EXPECT_TRUE(GpiDeleteBitmap(bm));
}

TEST(BitmapRows, FailedFillOrMismatchedTableMakesNoBitmap) {
  MemorySpace space;
  InfoBlock info(4, 4, 8);
  Filling failing;
  // FillRows still writes every pel, then reports failure, so a finished fill must be thrown away
  // too.
  failing.result = FALSE;
  EXPECT_EQ(PlatformCreateBitmapFromRows(space.ps, info.header(), info.get(), FillRows, &failing), 0u);
  InfoBlock other(4, 4, 4);
  Filling filling;
  EXPECT_EQ(PlatformCreateBitmapFromRows(space.ps, info.header(), other.get(), FillRows, &filling), 0u);
  // Still 0, so the mismatched table was refused before the callback was called.
  EXPECT_EQ(filling.rows, 0);
}
