// Reading and writing host descriptors whole: every loop over a short
// count and an interrupted call is here, and the one descriptor owner.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace kernel {

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false for a failed close (a write that did not reach the
  // disk), with errno set.
  bool Close();

 private:
  int fd_;
};

// What a whole transfer did: the bytes moved, and the errno of the call
// that failed (0 when it stopped at the end of the file, or for a write,
// at a write of no bytes: a full disk).
struct Transfer {
  size_t done = 0;
  int error = 0;
};

// Reads size bytes unless the file ends or a read fails first.
Transfer ReadWhole(int fd, void* bytes, size_t size);
// The same from the file position from, leaving the descriptor's own.
Transfer ReadWholeAt(int fd, void* bytes, size_t size, off_t from);
// Writes size bytes unless a write fails or writes nothing first.
Transfer WriteWhole(int fd, const void* bytes, size_t size);
// The same at the file position from, leaving the descriptor's own.
Transfer WriteWholeAt(int fd, const void* bytes, size_t size, off_t from);

}  // namespace kernel
