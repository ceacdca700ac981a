// Host times in the platform's packed date and time fields.
#pragma once

#include <sys/stat.h>

#include <ctime>

#include "platform/kernel.h"

namespace kernel {

// Local time; dates before 1980 become 1 January 1980, after 2107 the last
// day of 2107.
void PackDateTime(time_t t, FDATE* date, FTIME* time);

// 32-bit sizes that do not wrap: larger values become 0xFFFFFFFF.
ULONG SaturatedSize(unsigned long long size);

// The fields the file-status and the file-find records share, from a host
// status: the creation and last-write stamps are the modification time (the
// host keeps no creation time), then the last access and the allocated size.
template <typename Record>
void FillDatesAndAllocation(const struct stat& st, Record* record) {
  PackDateTime(st.st_mtime, &record->fdateCreation, &record->ftimeCreation);
  PackDateTime(st.st_atime, &record->fdateLastAccess, &record->ftimeLastAccess);
  PackDateTime(st.st_mtime, &record->fdateLastWrite, &record->ftimeLastWrite);
  record->cbFileAlloc = SaturatedSize(static_cast<unsigned long long>(st.st_blocks) * 512);
}

}  // namespace kernel
