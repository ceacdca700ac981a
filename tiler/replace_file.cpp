#include "replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "display/huge.h"
#include "platform/kernel.h"
#include "platform/stream.h"

namespace {

constexpr int HostPathSize = 4096;
constexpr int CreateAttempts = 8;

// Creates a new file named after target with a suffix unique to this
// process and attempt; fails rather than open a name that already exists.
bool CreateBeside(const char* target, char* temporary, HFILE* file) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
    const int length = std::snprintf(temporary, HostPathSize, "%s.%ld-%u.tmp", target,
                                     static_cast<long>(getpid()), ++serial);
    if (length < 0 || length >= HostPathSize) return false;
    USHORT action = 0;
    const USHORT rc = DosOpen(temporary, file, &action, 0, FILE_NORMAL, FILE_CREATE,
                              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT |
                                  OPEN_FLAGS_FAIL_ON_ERROR,
                              0);
    if (rc == NO_ERROR) return true;
  }
  return false;
}

// Whether a save may take target's place: a missing file, a symbolic link
// (replaced, never followed), or a regular file this process could open for
// writing. A read-only file, a directory or a device is left alone, as
// opening it for writing would have been refused.
bool MayReplace(const char* target) {
  struct stat st;
  if (lstat(target, &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) return true;
  return S_ISREG(st.st_mode) && access(target, W_OK) == 0;
}

}  // namespace

USHORT WriteReplacingFile(PSZ fileName, BYTE* start, ULONG size, bool* blockFreed) {
  *blockFreed = false;
  char target[HostPathSize];
  char temporary[HostPathSize];
  HFILE file = 0;
  if (PlatformHostPath(fileName, target, sizeof target) != NO_ERROR) return 0;
  if (!MayReplace(target) || !CreateBeside(target, temporary, &file)) return 0;
  if (!WriteHuge(file, start, size)) {
    *blockFreed = true;  // and the file closed
    unlink(temporary);
    return 0;
  }
  if (CloseFile(file) != NO_ERROR || std::rename(temporary, target) != 0) {
    unlink(temporary);
    return 0;
  }
  return 1;
}
