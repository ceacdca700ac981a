#include "replace_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "display/huge.h"
#include "platform/kernel.h"
#include "platform/host_io.h"
#include "platform/stream.h"

namespace {

constexpr int HostPathSize = 4096;
constexpr int CreateAttempts = 8;
constexpr const char* FileSizeLimitProblem = "it is larger than the file-size limit allows";

// How many bytes of target's last name the temporary name keeps before its
// suffix: all of them, unless the name and the suffix together would pass
// the longest name a directory holds; then as many as fit, cut before a
// UTF-8 character rather than within it.
size_t KeptNameBytes(const char* target, size_t suffixLength) {
  const char* slash = std::strrchr(target, '/');
  const size_t directory = slash == nullptr ? 0 : static_cast<size_t>(slash + 1 - target);
  const size_t name = std::strlen(target) - directory;
  if (name + suffixLength <= NAME_MAX) return directory + name;
  size_t kept = NAME_MAX > suffixLength ? NAME_MAX - suffixLength : 0;
  while (kept > 0 && (static_cast<unsigned char>(target[directory + kept]) & 0xC0) == 0x80) --kept;
  return directory + kept;
}

// Creates a new file named after target with a suffix unique to this
// process and attempt; fails rather than open a name that already exists.
bool CreateBeside(const char* target, char* temporary, HFILE* file) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
    char suffix[48];
    const int suffixLength = std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(getpid()), ++serial);
    const size_t kept = KeptNameBytes(target, static_cast<size_t>(suffixLength));
    const int length = std::snprintf(temporary, HostPathSize, "%.*s%s", static_cast<int>(kept), target, suffix);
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

// What stands at target, and for a file its permission bits. A regular file
// is writable only with a write permission bit set and the access check
// passed: the superuser passes the check for any file, and a read-only file
// must stay.
Target Examine(const char* target, mode_t* permissions) {
  struct stat st;
  if (lstat(target, &st) != 0) return Target::Missing;
  *permissions = st.st_mode & 0777;
  if (S_ISLNK(st.st_mode)) return Target::Link;
  const bool writable = S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
                        access(target, W_OK) == 0;
  return writable ? Target::Writable : Target::Refused;
}

// Whether size bytes stay within the process's file-size limit.
bool WithinFileSizeLimit(ULONG size) {
  rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// Writes size bytes from start at the beginning of the open file.
bool WriteAll(int fd, const BYTE* start, ULONG size) { return kernel::WriteWholeAt(fd, start, size, 0).done == size; }

// Makes sure the file has room for size bytes (posix_fallocate); where it
// has not, gives its length back as it was and says why.
bool MakeRoom(int fd, off_t earlierSize, ULONG size, PSZ* problem) {
  const int rc = posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (rc == 0) return true;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size != earlierSize) ftruncate(fd, earlierSize);
  *problem = rc == ENOSPC || rc == EDQUOT ? "the file system has no room for it"
             : rc == EFBIG                ? FileSizeLimitProblem
                                          : "its room on the file system could not be made sure";
  return false;
}

// Writes the block over target itself, once the whole new size is sure to
// be written: the file is opened without being emptied, its room for the new
// size made sure first, and it is cut to the new size only after the last
// write. Refused, it stays as it was.
USHORT WriteInPlace(const char* target, const BYTE* start, ULONG size, PSZ* problem) {
  int fd = open(target, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fd = open(target, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st;
  bool written = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && MakeRoom(fd, st.st_size, size, problem) &&
                 WriteAll(fd, start, size) && ftruncate(fd, static_cast<off_t>(size)) == 0;
  written = close(fd) == 0 && written;
  return written;
}

}  // namespace

USHORT WriteReplacingFile(PSZ fileName, BYTE* start, ULONG size, bool* blockFreed, PSZ* problem) {
  *blockFreed = false;
  *problem = "";
  char target[HostPathSize];
  char temporary[HostPathSize];
  HFILE file = 0;
  if (PlatformHostPath(fileName, target, sizeof target) != NO_ERROR) return 0;
  mode_t permissions = 0;
  const Target standing = Examine(target, &permissions);
  if (standing == Target::Refused) return 0;
  if (!WithinFileSizeLimit(size)) {
    *problem = FileSizeLimitProblem;
    return 0;
  }
  if (!CreateBeside(target, temporary, &file)) {
    return standing == Target::Writable ? WriteInPlace(target, start, size, problem) : 0;
  }
  if (!WriteHuge(file, start, size)) {
    *blockFreed = true;  // and the file closed
    unlink(temporary);
    return 0;
  }
  // The new file takes the place of the old one with its permissions: a
  // private file stays private, a shared one stays writable to its group.
  const bool keptPermissions = standing != Target::Writable || chmod(temporary, permissions) == 0;
  if (CloseFile(file) != NO_ERROR || !keptPermissions || std::rename(temporary, target) != 0) {
    unlink(temporary);
    return 0;
  }
  return 1;
}
