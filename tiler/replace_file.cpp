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

enum class Target { Missing, Writable, Link, Refused };

// What stands at target. A regular file is writable only with a write
// permission bit set and the access check passed: the superuser passes the
// check for any file, and a read-only file must stay.
Target Examine(const char* target) {
  struct stat st;
  if (lstat(target, &st) != 0) return Target::Missing;
  if (S_ISLNK(st.st_mode)) return Target::Link;
  const bool writable = S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
                        access(target, W_OK) == 0;
  return writable ? Target::Writable : Target::Refused;
}

// Writes the block into target itself, emptied first.
USHORT WriteInPlace(const char* target, BYTE* start, ULONG size, bool* blockFreed) {
  HFILE file = 0;
  if (OpenForWrite(const_cast<PSZ>(target), &file) != NO_ERROR) return 0;
  if (!WriteHuge(file, start, size)) {
    *blockFreed = true;  // and the file closed
    return 0;
  }
  return CloseFile(file) == NO_ERROR;
}

}  // namespace

USHORT WriteReplacingFile(PSZ fileName, BYTE* start, ULONG size, bool* blockFreed) {
  *blockFreed = false;
  char target[HostPathSize];
  char temporary[HostPathSize];
  HFILE file = 0;
  if (PlatformHostPath(fileName, target, sizeof target) != NO_ERROR) return 0;
  const Target standing = Examine(target);
  if (standing == Target::Refused) return 0;
  if (!CreateBeside(target, temporary, &file)) {
    return standing == Target::Writable ? WriteInPlace(target, start, size, blockFreed) : 0;
  }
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
