// Run-time library streams on platform paths.
#include "platform/stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "kernel/host_open.h"
#include "kernel/path_resolve.h"
#include "platform/kernel.h"

namespace {

// The open request for an fopen mode ("r", "w", "a", each with optional "b"
// and "+"); false for anything else.
bool RequestForMode(const char* mode, kernel::OpenRequest* request) {
  if (mode == nullptr) return false;
  // The plus may stand anywhere, so "r+b" and "rb+" give the same request.
  bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      *request = {plus ? O_RDWR : O_RDONLY, kernel::Missing::Fail, kernel::Existing::Open, 0666};
      return true;
    case 'w':
      *request = {plus ? O_RDWR : O_WRONLY, kernel::Missing::Create, kernel::Existing::Empty, 0666};
      return true;
    case 'a':
      *request = {(plus ? O_RDWR : O_WRONLY) | O_APPEND, kernel::Missing::Create, kernel::Existing::Open, 0666};
      return true;
    default:
      return false;
  }
}

}  // namespace

FILE* PlatformOpenStream(PSZ name, const char* mode) {
  kernel::OpenRequest request{};
  if (!RequestForMode(mode, &request)) return nullptr;
  kernel::ResolvedPath resolved;
  // A missing last name passes here and the request decides: "w" and "a" create the file, "r"
  // fails in OpenRegularFile.
  if (kernel::ResolvePath(name, &resolved) != NO_ERROR) return nullptr;
  USHORT action, rc;
  int fd = kernel::OpenRegularFile(resolved.Host(), request, &action, &rc);
  if (fd < 0) return nullptr;
  // fdopen does not truncate, so "w" relies on Existing::Empty having emptied the file. On success
  // the stream owns fd; on failure it is still ours to close.
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

USHORT PlatformHostPath(PSZ name, char* hostPath, size_t hostPathSize) {
  kernel::ResolvedPath resolved;
  // A missing last name is no error, so the path of a file yet to be created can be asked for.
  if (USHORT rc = kernel::ResolvePath(name, &resolved); rc != NO_ERROR) return rc;
  std::string host = resolved.Host();
  // The terminating zero counts: a 9-character path needs 10 bytes.
  if (hostPath == nullptr || host.size() + 1 > hostPathSize) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(hostPath, host.c_str(), host.size() + 1);
  return NO_ERROR;
}
