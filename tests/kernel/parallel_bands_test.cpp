// Bands side by side: every item done exactly once, in bands of at least
// the asked size, on more than one thread where the machine has the cores.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "kernel/parallel_bands.h"

namespace {

TEST(ParallelBands, EveryItemOnceInBandsOfAtLeastTheAskedSize) {
  struct Case {
    LONG count, leastPerBand;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {7, 100}, {100, 1}, {1000, 64}, {1001, 1000}, {99999, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, " << c.leastPerBand << " a band");
    std::vector<std::atomic<int>> done(static_cast<size_t>(c.count));
    std::mutex m;
    std::vector<std::pair<LONG, LONG>> bands;
    kernel::ForEachBand(c.count, c.leastPerBand, [&](LONG begin, LONG end) {
      for (LONG i = begin; i < end; ++i) ++done[static_cast<size_t>(i)];
      std::lock_guard<std::mutex> lock(m);
      bands.emplace_back(begin, end);
    });
    for (LONG i = 0; i < c.count; ++i) EXPECT_EQ(done[static_cast<size_t>(i)], 1) << "item " << i;
    EXPECT_LE(static_cast<LONG>(bands.size()), kernel::kMostBands);
    if (bands.size() > 1) {
      for (const auto& [begin, end] : bands) EXPECT_GE(end - begin, c.leastPerBand);
    }
  }
}

TEST(ParallelBands, LongRunsUseTheOtherCores) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  std::mutex m;
  std::set<std::thread::id> threads;
  kernel::ForEachBand(1 << 16, 1 << 12, [&](LONG, LONG) {
    std::lock_guard<std::mutex> lock(m);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_GE(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);  // the first band is the caller's
}

}  // namespace
