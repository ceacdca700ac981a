// The memory rule shared by the readers.
#include "picture_cost.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "readers/bmp_image.h"

namespace {

constexpr uint64_t UnmeasuredNeed = uint64_t{64} << 20;

// MemAvailable of /proc/meminfo (free memory and what can be reclaimed
// without swapping); sysinfo's free and buffer memory where that is missing.
uint64_t SystemAvailable() {
  if (FILE* info = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, info) != nullptr)
      found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    std::fclose(info);
    if (found) return uint64_t{kilobytes} * 1024;
  }
  struct sysinfo system {};
  if (sysinfo(&system) != 0) return 0;
  return (uint64_t{system.freeram} + system.bufferram) * system.mem_unit;
}

// The room left under a resource limit, given what the process uses of it.
uint64_t RoomUnder(int resource, uint64_t used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return UINT64_MAX;
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// What the process can still get: the least of the system's available
// memory and the room under its address-space and data limits.
uint64_t ProcessCanGet() {
  uint64_t canGet = SystemAvailable();
  unsigned long long sizePages = 0, residentPages = 0, sharedPages = 0, textPages = 0,
                     libraryPages = 0, dataPages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &sizePages, &residentPages,
                    &sharedPages, &textPages, &libraryPages, &dataPages) != 6)
      sizePages = dataPages = 0;
    std::fclose(statm);
  }
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  canGet = std::min(canGet, RoomUnder(RLIMIT_AS, sizePages * page));
  canGet = std::min(canGet, RoomUnder(RLIMIT_DATA, dataPages * page));
  return canGet;
}

uint64_t PictureBytes(uint64_t width, uint64_t height) {
  return BmpPixels8 + BmpRowBytes(width, 8) * height + width * height;
}

}  // namespace

USHORT AffordPicture(uint64_t width, uint64_t height, uint64_t workingBytes) {
  const uint64_t need = PictureBytes(width, height) + workingBytes;
  if (need <= UnmeasuredNeed) return 1;
  return need <= ProcessCanGet() / 2 ? 1 : 0;
}

uint64_t WorkingBudget(uint64_t width, uint64_t height) {
  const uint64_t picture = PictureBytes(width, height);
  const uint64_t budget = ProcessCanGet() / 2;
  return budget > picture ? budget - picture : 0;
}
