// Zero-filled memory: small blocks from the heap, large ones mapped on 2 MB
// boundaries; every block starts zero, also where a freed one lay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/zeroed_memory.h"
#include "platform/types.h"

namespace {

constexpr size_t kTwoMb = size_t{2} << 20;

TEST(ZeroedMemoryTest, EveryBlockStartsZeroAndLargeOnesAreAligned) {
  const size_t sizes[] = {1, 4096, 65536 * 5, kTwoMb - 1, kTwoMb, kTwoMb + 1, 12 * kTwoMb + 4321};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      BYTE* block = static_cast<BYTE*>(kernel::AllocateZeroed(bytes));
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(std::all_of(block, block + bytes, [](BYTE b) { return b == 0; }));
      if (kernel::kLargeBlocksMapped && bytes >= kTwoMb) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kTwoMb, 0u);
      }
      // Dirty it all, so that a block made in its place must be cleared again.
      std::memset(block, 0xA5, bytes);
      kernel::FreeZeroed(block, bytes);
    }
  }
}

#if defined(PM_ADDRESS_SANITIZER)
TEST(ZeroedMemoryTest, TheSanitizerSeesTheEndOfALargeBlock) {
  const size_t bytes = kTwoMb + 100;
  volatile BYTE* block = static_cast<BYTE*>(kernel::AllocateZeroed(bytes));
  ASSERT_NE(block, nullptr);
  block[bytes - 1] = 1;
  EXPECT_DEATH(block[bytes] = 1, "overflow");
  kernel::FreeZeroed(const_cast<BYTE*>(block), bytes);
}
#endif

TEST(ZeroedMemoryTest, ImpossibleSizesFailAndNullIsIgnored) {
  EXPECT_EQ(kernel::AllocateZeroed(SIZE_MAX), nullptr);
  EXPECT_EQ(kernel::AllocateZeroed(SIZE_MAX - kTwoMb), nullptr);
  kernel::FreeZeroed(nullptr, kTwoMb);
  kernel::FreeZeroed(nullptr, 16);
}

}  // namespace
