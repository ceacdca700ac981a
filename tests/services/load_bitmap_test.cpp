// GpiLoadBitmap on the bitmap resources compiled into this test: each
// bitmap has its stored size, depth, colour table and rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bitmap_helpers.h"
#include "platform/bmp_file.h"
#include "services/resources.h"

namespace {

// Checks GpiLoadBitmap against the resource itself: the expected size, depth, colours and rows
// come from parsing the same bytes with ParseBmpImage. The fixture's anchor gives the handle on
// which each test opens its memory space, and it outlives that space.
class LoadBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(hab_, 0u); }
  Anchor anchor_;
  HAB hab_ = anchor_.hab();
};

}  // namespace

TEST_F(LoadBitmapTest, MakesEachBitmapAtItsStoredSize) {
  testenv::MemorySpace space(hab_);
  for (USHORT id : {301, 302, 303, 304}) {
    SCOPED_TRACE(id);
    const res::Resource* r = res::Find(res::Bitmap, id);
    ASSERT_NE(r, nullptr);
    BmpPicture picture;
    ASSERT_TRUE(ParseBmpImage(r->data, r->size, &picture));

    const HBITMAP hbm = GpiLoadBitmap(space.ps, 0, id, 0, 0);
    ASSERT_NE(hbm, 0u);
    testenv::BitmapContents got = testenv::ReadBitmap(hab_, hbm);
    EXPECT_EQ(got.header.cx, picture.layout.width);
    EXPECT_EQ(got.header.cy, picture.layout.height);
    EXPECT_EQ(got.header.cBitCount, picture.layout.bitCount);
    // Ends the test on a size mismatch, since memcmp below reads bitsSize bytes from got.rows,
    // which is empty when ReadBitmap fails.
    ASSERT_EQ(got.rows.size(), picture.bitsSize);
    EXPECT_EQ(std::memcmp(got.rows.data(), r->data + picture.layout.bitsOffset, picture.bitsSize), 0);
    // Runs over the colours read back: 256 for 8 bits, none for 24.
    for (size_t i = 0; i < got.colours.size(); ++i) {
      EXPECT_EQ(got.colours[i].bRed, picture.colours[i].bRed);
      EXPECT_EQ(got.colours[i].bGreen, picture.colours[i].bGreen);
      EXPECT_EQ(got.colours[i].bBlue, picture.colours[i].bBlue);
    }
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
  }
}

TEST_F(LoadBitmapTest, RefusesWhatIsNotThere) {
  testenv::MemorySpace space(hab_);
  EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 999, 0, 0), 0u);  // no such bitmap
  EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 256, 0, 0), 0u);  // a pointer, not a bitmap
  EXPECT_EQ(GpiLoadBitmap(space.ps, 5, 301, 0, 0), 0u);  // another module
  // Only the size differs from the call that succeeds above with 0, 0.
  EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 301, 10, 10), 0u);
  EXPECT_EQ(GpiLoadBitmap(0, 0, 301, 0, 0), 0u);
}
