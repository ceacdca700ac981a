// Huge memory: selectors of 64 KB segments over one contiguous block.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kernel.h"

namespace {

// Allocates blocks larger than one segment and checks that selectors and plain pointers convert
// into each other. DosAllocHuge returns the first selector, DosGetHugeShift the distance to the
// next, and MAKEP, SELECTOROF and OFFSETOF translate both ways until DosFreeSeg ends the block.
// Selectors outside a live block give a null pointer.
TEST(HugeMemoryTest, SegmentsAreContiguousAndNamedByShiftedSelectors) {
  SEL first;
  // Four full segments and one of 45850 bytes make 307994 zeroed bytes under five selectors.
  ASSERT_EQ(DosAllocHuge(4, 45850, &first, 0, 0), NO_ERROR);
  USHORT shift;
  ASSERT_EQ(DosGetHugeShift(&shift), NO_ERROR);
  BYTE* base = static_cast<BYTE*>(MAKEP(first, 0));
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(std::all_of(base, base + 4 * 65536 + 45850, [](BYTE b) { return b == 0; }));
  for (ULONG s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    SEL sel = static_cast<SEL>(first + (s << shift));
    EXPECT_EQ(MAKEP(sel, 0), base + s * 65536);
    // Holds for the last segment too, although only 45850 bytes were asked for there: the address
    // is formed, not read.
    EXPECT_EQ(MAKEP(sel, 0xFFFF), base + s * 65536 + 0xFFFF);
    EXPECT_EQ(SELECTOROF(base + s * 65536 + 77), sel);
    EXPECT_EQ(OFFSETOF(base + s * 65536 + 77), 77);
  }
  EXPECT_EQ(MAKEP(static_cast<SEL>(first + (5 << shift)), 0), nullptr) << "past the last segment";
  EXPECT_EQ(MAKEP(static_cast<SEL>(first - (1 << shift)), 0), nullptr) << "before the first segment";
  // One selector stands for the whole block when freeing; an inner one is refused and the block
  // stays usable.
  EXPECT_EQ(DosFreeSeg(static_cast<SEL>(first + (1 << shift))), ERROR_ACCESS_DENIED) << "not the first selector";
  EXPECT_EQ(DosFreeSeg(first), NO_ERROR);
  EXPECT_EQ(MAKEP(first, 0), nullptr);
  EXPECT_EQ(MAKEP(static_cast<SEL>(first + (4 << shift)), 0), nullptr) << "the whole block is gone";
  EXPECT_EQ(DosFreeSeg(first), ERROR_ACCESS_DENIED) << "freed once";
}

TEST(HugeMemoryTest, AddressesOutsideEveryBlockHaveNoSelector) {
  int local = 0;
  EXPECT_EQ(SELECTOROF(&local), 0);
  EXPECT_EQ(OFFSETOF(&local), 0);
  EXPECT_EQ(SELECTOROF(nullptr), 0);
  EXPECT_EQ(MAKEP(0, 0), nullptr);
  EXPECT_EQ(DosFreeSeg(0), ERROR_ACCESS_DENIED);
}

TEST(HugeMemoryTest, FreedSelectorsAreNotHandedOutAgainAtOnce) {
  SEL a, b;
  ASSERT_EQ(DosAllocHuge(0, 100, &a, 0, 0), NO_ERROR);
  ASSERT_EQ(DosFreeSeg(a), NO_ERROR);
  ASSERT_EQ(DosAllocHuge(0, 100, &b, 0, 0), NO_ERROR);
  // A stale selector should lead nowhere for a while, not into the next block.
  EXPECT_NE(a, b);
  EXPECT_EQ(DosFreeSeg(b), NO_ERROR);
}

TEST(HugeMemoryTest, FailedAndAbsurdAllocationsAreRefused) {
  SEL sel = 1234;
  EXPECT_EQ(DosAllocHuge(0, 0, &sel, 0, 0), ERROR_INVALID_PARAMETER);
  // 65535 full segments and a partial one would need 65536 selectors. The preset 1234 shows that a
  // refused request stores nothing.
  EXPECT_EQ(DosAllocHuge(0xFFFF, 0xFFFF, &sel, 0, 0), ERROR_NOT_ENOUGH_MEMORY) << "more segments than selectors";
  EXPECT_EQ(sel, 1234);
  EXPECT_EQ(DosAllocHuge(1, 0, nullptr, 0, 0), ERROR_INVALID_PARAMETER);
}

}  // namespace
