// Writing a file so that a failure never destroys what stood there before.
#pragma once

#include "platform/types.h"

// Writes size bytes of the current huge block, from start, to a new file
// created exclusively beside fileName, and renames it over fileName once it
// is complete and closed; on any failure the new file is removed and
// fileName is untouched. A file that could not be opened for writing (read
// only, or not a regular file) is not replaced. *blockFreed tells whether
// the failure already released the block (a failed write does). 1 on
// success, 0 on failure.
USHORT WriteReplacingFile(PSZ fileName, BYTE* start, ULONG size, bool* blockFreed);
