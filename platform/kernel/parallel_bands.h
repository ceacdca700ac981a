// Work over a run of items (rows, mostly) split into consecutive bands that
// run side by side on the machine's cores. Each band must touch only what
// its own items own, so that the result is the same however the run is cut.
#pragma once

#include <functional>

#include "platform/types.h"

namespace kernel {

// The most bands one call makes, whatever the machine has.
inline constexpr LONG kMostBands = 8;

// The most bands a run takes on this machine: one for each core, at most
// kMostBands.
LONG BandCores();

// Calls work(begin, end) for consecutive bands covering [0, count): one band
// for each leastPerBand items, at most one for each core and kMostBands; the
// first on the calling thread, the others on threads of their own. Returns
// once every band is done. A run too short for two bands, or a machine with
// one core, is done by one call on the calling thread.
void ForEachBand(LONG count, LONG leastPerBand, const std::function<void(LONG begin, LONG end)>& work);

}  // namespace kernel
