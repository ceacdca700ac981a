// Host times in the platform's packed date and time fields.
#pragma once

#include <ctime>

#include "platform/kernel.h"

namespace kernel {

// Local time; dates before 1980 become 1 January 1980, after 2107 the last
// day of 2107.
void PackDateTime(time_t t, FDATE* date, FTIME* time);

// 32-bit sizes that do not wrap: larger values become 0xFFFFFFFF.
ULONG SaturatedSize(unsigned long long size);

}  // namespace kernel
