#include "kernel/parallel_bands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace kernel {

LONG BandCores() {
  // The core count is read once: the library reads a system file for it.
  static const LONG cores =
      static_cast<LONG>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostBands));
  return cores;
}

void ForEachBand(LONG count, LONG leastPerBand, const std::function<void(LONG begin, LONG end)>& work) {
  if (count <= 0) return;
  const LONG asked = count / std::max<LONG>(1, leastPerBand);
  if (asked < 2) {
    work(0, count);
    return;
  }
  const LONG bands = std::min(asked, BandCores());
  std::vector<std::thread> others;
  others.reserve(static_cast<size_t>(bands - 1));
  // Bands as even as whole items allow: band b takes [count b / bands, count (b + 1) / bands).
  auto edge = [&](LONG b) { return static_cast<LONG>(int64_t{count} * b / bands); };
  for (LONG b = 1; b < bands; ++b) others.emplace_back(work, edge(b), edge(b + 1));
  work(0, edge(1));
  for (std::thread& t : others) t.join();
}

}  // namespace kernel
