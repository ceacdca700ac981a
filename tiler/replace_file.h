// Writing a file so that a failure never destroys what stood there before,
// wherever the directory allows it.
#pragma once

#include "platform/types.h"

// Writes size bytes of the current huge block, from start, to a new file
// created exclusively beside fileName, and renames it over fileName once it
// is complete and closed; on any failure the new file is removed and
// fileName is untouched. Where no file can be created beside it (a
// directory the user cannot write) but fileName is a writable regular file,
// it is written in place: only once the new size is sure to be written (within
// the file-size limit, its room on the file system allocated), never emptied
// before the last write; where that cannot be made sure, it is left as it
// was. A file that could not be opened for writing is not replaced: one
// without any write permission bit (also for the superuser, whom the access
// check alone would let through), one the user cannot write, or anything
// but a regular file or a symbolic link (which is replaced, never followed).
// *blockFreed tells whether the failure already released the block (a failed
// write does); *problem says why a save was refused where that is known (the
// file-size limit, no room), else "". 1 on success, 0 on failure.
USHORT WriteReplacingFile(PSZ fileName, BYTE* start, ULONG size, bool* blockFreed, PSZ* problem);
