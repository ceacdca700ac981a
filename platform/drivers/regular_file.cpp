/*
 * Reads and writes whole files while accepting regular files only. Both directions open the path
 * first and then check the open descriptor, so the check concerns the very file that is used even
 * if the path changes meanwhile. Descriptor closes the file on every early return.
 */
#include "drivers/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drv {
namespace {

// Owns one descriptor; copying is disabled because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting a failed close (a write that did not reach the disk).
  bool Close() {
    const int fd = fd_;
    // Cleared before closing so that the destructor does not close the number again, when it might
    // already belong to another file.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

std::string Reason() { return std::strerror(errno); }

bool IsRegular(int fd, std::string* reason) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    *reason = Reason();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* reason) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    *reason = Reason();
    return false;
  }
  if (!IsRegular(file.get(), reason)) return false;
  std::string read;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = Reason();
      return false;
    }
    if (n == 0) break;
    // Tested before appending, so the text never grows past the limit; a file of exactly maxBytes
    // is accepted.
    if (read.size() + static_cast<size_t>(n) > maxBytes) {
      *reason = "larger than " + std::to_string(maxBytes) + " bytes";
      return false;
    }
    read.append(buffer, static_cast<size_t>(n));
  }
  *text = std::move(read);
  return true;
}

bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string* reason) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (file.get() < 0) {
    *reason = Reason();
    return false;
  }
  if (!IsRegular(file.get(), reason)) return false;
  // Emptying waits until the file is known to be regular, which is why open is not given O_TRUNC.
  if (ftruncate(file.get(), 0) != 0) {
    *reason = Reason();
    return false;
  }
  const char* at = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = write(file.get(), at, left);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, hence the loop; a result of 0 counts as failure,
    // since retrying it could go on forever.
    if (n <= 0) {
      *reason = Reason();
      return false;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  if (!file.Close()) {
    *reason = Reason();
    return false;
  }
  return true;
}

bool WritablePlace(const std::string& path, std::string* reason) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A missing file is fine here because WriteRegularFile creates it.
    if (errno == ENOENT) return true;
    *reason = Reason();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace drv
