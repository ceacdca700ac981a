#include "kernel/file_dates.h"

namespace kernel {

void PackDateTime(time_t t, FDATE* date, FTIME* time) {
  // A file's dates are often one time, and files made together share it: the
  // last time packed is kept, since the local-time conversion dominates a
  // search of a big folder.
  static time_t lastTime = 0;
  static FDATE lastDate{};
  static FTIME lastClock{};
  static bool packed = false;
  if (packed && t == lastTime) {
    *date = lastDate;
    *time = lastClock;
    return;
  }
  tm local{};
  localtime_r(&t, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) {
    local = tm{};
    local.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    local = tm{};
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    year = 2107;
  }
  date->value = static_cast<USHORT>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time->value = static_cast<USHORT>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  lastTime = t;
  lastDate = *date;
  lastClock = *time;
  packed = true;
}

ULONG SaturatedSize(unsigned long long size) {
  return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(size);
}

}  // namespace kernel
