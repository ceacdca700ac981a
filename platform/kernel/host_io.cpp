#include "platform/host_io.h"

#include <unistd.h>

#include <cerrno>

namespace kernel {

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

bool Descriptor::Close() {
  const int fd = fd_;
  fd_ = -1;
  return close(fd) == 0;
}

namespace {

// Repeats call (one read or write of what is left at an offset) until all
// size bytes moved, it fails, or it moves none.
template <typename Call>
Transfer Whole(size_t size, Call call) {
  Transfer t;
  while (t.done < size) {
    const ssize_t n = call(t.done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) t.error = errno;
    if (n <= 0) break;
    t.done += static_cast<size_t>(n);
  }
  return t;
}

}  // namespace

Transfer ReadWhole(int fd, void* bytes, size_t size) {
  char* p = static_cast<char*>(bytes);
  return Whole(size, [&](size_t done) { return read(fd, p + done, size - done); });
}

Transfer ReadWholeAt(int fd, void* bytes, size_t size, off_t from) {
  char* p = static_cast<char*>(bytes);
  return Whole(size, [&](size_t done) { return pread(fd, p + done, size - done, from + static_cast<off_t>(done)); });
}

Transfer WriteWhole(int fd, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  return Whole(size, [&](size_t done) { return write(fd, p + done, size - done); });
}

Transfer WriteWholeAt(int fd, const void* bytes, size_t size, off_t from) {
  const char* p = static_cast<const char*>(bytes);
  return Whole(size, [&](size_t done) { return pwrite(fd, p + done, size - done, from + static_cast<off_t>(done)); });
}

}  // namespace kernel
