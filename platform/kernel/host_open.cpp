/*
 * Opens a host file without waiting, checks through the descriptor that it is regular, and only
 * then empties it or hands it out in blocking mode. A missing file is created by a second,
 * exclusive open, which tells FILE_CREATED from FILE_EXISTED. Later failures go through Fail,
 * which closes the descriptor.
 */
#include "kernel/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/errors.h"
#include "platform/kernel.h"

namespace kernel {

namespace {

int OpenNonBlocking(const std::string& host, int flags, int mode) {
  int fd;
  do {
    fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Callers pass ErrorFromErrno(errno) as an argument, so errno is read before close can change it.
int Fail(int fd, USHORT code, USHORT* rc) {
  if (fd >= 0) close(fd);
  *rc = code;
  return -1;
}

}  // namespace

int OpenRegularFile(const std::string& host, const OpenRequest& request, USHORT* action, USHORT* rc) {
  int fd = OpenNonBlocking(host, request.access, 0);
  *action = FILE_EXISTED;
  if (fd < 0 && errno == ENOENT && request.missing == Missing::Create) {
    fd = OpenNonBlocking(host, request.access | O_CREAT | O_EXCL, request.createMode);
    // The file appeared between the two opens, so it is opened as it stands and *action stays
    // FILE_EXISTED.
    if (fd < 0 && errno == EEXIST) fd = OpenNonBlocking(host, request.access, 0);
    else *action = FILE_CREATED;
  }
  if (fd < 0) return Fail(-1, ErrorFromErrno(errno), rc);

  struct stat st;
  if (fstat(fd, &st) != 0) return Fail(fd, ErrorFromErrno(errno), rc);
  if (!S_ISREG(st.st_mode)) return Fail(fd, ERROR_ACCESS_DENIED, rc);
  if (*action == FILE_EXISTED) {
    if (request.existing == Existing::Fail) return Fail(fd, ERROR_OPEN_FAILED, rc);
    if (request.existing == Existing::Empty) {
      // ftruncate needs a descriptor open for writing, so a read-only request empties the file by
      // path.
      int done = (request.access & O_ACCMODE) == O_RDONLY ? truncate(host.c_str(), 0) : ftruncate(fd, 0);
      if (done != 0) return Fail(fd, ErrorFromErrno(errno), rc);
      *action = FILE_TRUNCATED;
    }
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Fail(fd, ErrorFromErrno(errno), rc);
  *rc = NO_ERROR;
  return fd;
}

}  // namespace kernel
