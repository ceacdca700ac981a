// The memory of the test process: its status fields, and whether the
// address sanitizer (whose shadow memory changes every figure) is built in.
#pragma once

#include <cstdio>
#include <string>

namespace testenv {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// A field of /proc/self/status in kB ("VmHWM", "VmRSS", "VmSize"); -1
// when it cannot be read.
inline long StatusKilobytes(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long value = -1;
  const std::string format = std::string(field) + ": %ld kB";
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, format.c_str(), &value) == 1) break;
  std::fclose(status);
  return value;
}

}  // namespace testenv
