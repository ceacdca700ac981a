// Timing helpers that the benchmark programs share: the wall-clock
// milliseconds since a start, the median of a set of run times, and the
// moment a program was spawned, which its spawner hands it so that it can
// time itself from there as a program timed from outside is.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The environment variable that holds the moment of a program's spawn:
// Clock's nanoseconds (CLOCK_MONOTONIC), the same in every process.
inline constexpr const char* kSpawnedAt = "BENCH_SPAWNED_AT_NS";

// "BENCH_SPAWNED_AT_NS=now", for the environment of a program spawned now.
inline std::string SpawnedNowSetting() {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  return std::string(kSpawnedAt) + "=" + std::to_string(now);
}

// The moment this program was spawned, from its environment; false when
// its spawner gave none.
inline bool SpawnedAt(Clock::time_point* at) {
  const char* value = std::getenv(kSpawnedAt);
  if (value == nullptr || *value == '\0') return false;
  *at = Clock::time_point(std::chrono::nanoseconds(std::strtoll(value, nullptr, 10)));
  return true;
}

}  // namespace bench
