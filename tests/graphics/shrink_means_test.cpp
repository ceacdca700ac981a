// A shrink's mean of true-colour and other-table pels is the sum over the
// pels covered divided by their count, rounded half-way up, at every count:
// boxes whose mean falls at or just above a half, or just below it.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/shrink.h"
#include "graphics/surface.h"

TEST(ShrinkMeans, RoundHalfWayUpAtEveryCount) {
  struct Case {
    LONG w, h;
    USHORT bits;  // 24, or 8 on a table of 256 greys
  } cases[] = {{2, 1, 24}, {3, 1, 24}, {7, 5, 24}, {255, 3, 8}, {1000, 999, 24}, {1999, 1501, 8}, {2048, 1024, 24}};
  for (const Case& c : cases)
    for (int below : {0, 1}) {
      const size_t pels = static_cast<size_t>(c.w) * static_cast<size_t>(c.h);
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " in " << c.bits << " bits, " << below << " below");
      // Value 100 everywhere but for enough pels of 101 to bring the mean to
      // 100.5 or just above it (half the pels, rounded up), or one fewer.
      gfx::Surface src;
      ASSERT_TRUE(gfx::AllocateSurface(&src, c.w, c.h, c.bits));
      if (c.bits == 8)
        for (int k = 0; k < 256; ++k) src.table[size_t(k)] = RGB{BYTE(k), BYTE(k), BYTE(k)};
      const size_t raised = (pels + 1) / 2 - static_cast<size_t>(below);
      const size_t bytesPerPel = c.bits == 24 ? 3 : 1;
      BYTE* pel = src.Row(0);
      for (size_t i = 0; i < pels * bytesPerPel; ++i) pel[i] = i / bytesPerPel < raised ? 101 : 100;
      gfx::Surface dst;
      ASSERT_TRUE(gfx::AllocateSurface(&dst, 1, 1, 24));
      const RECTL one{0, 0, 1, 1};
      ASSERT_EQ(gfx::ShrinkBlit(&dst, one, one, src, RECTL{0, 0, c.w, c.h}, nullptr).xRight, 1);
      const BYTE want = below ? 100 : 101;
      EXPECT_EQ(dst.Row(0)[0], want);
      EXPECT_EQ(dst.Row(0)[1], want);
      EXPECT_EQ(dst.Row(0)[2], want);
    }
}
