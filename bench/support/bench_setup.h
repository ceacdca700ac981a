// Start-up helpers that the benchmark programs share: the number of runs
// asked for on the command line, and a scratch folder under /tmp.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <string>

namespace bench {

// The first argument as a run count of at least 1, or `fallback` if absent.
inline int RunCount(int argc, char** argv, int fallback) {
  return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// A new empty folder /tmp/NAME-XXXXXX; empty if it could not be made.
inline std::string MakeScratchFolder(const std::string& name) {
  std::string pattern = "/tmp/" + name + "-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace bench
