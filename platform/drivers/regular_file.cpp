/*
 * Reads and writes whole files through one descriptor each, testing the type on the opened file,
 * so that the file tested is the file used. WritablePlace asks the same question by path and opens
 * nothing, so its answer holds only for that moment.
 */
#include "drivers/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_io.h"

namespace drv {
namespace {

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
  kernel::Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    *reason = Reason();
    return false;
  }
  if (!IsRegular(file.get(), reason)) return false;
  std::string read;
  char buffer[8192];
  for (;;) {
    const kernel::Transfer t = kernel::ReadWhole(file.get(), buffer, sizeof buffer);
    if (t.error != 0) {
      *reason = std::strerror(t.error);
      return false;
    }
    // Tested before the append: a file of exactly maxBytes passes, one byte more is refused, and
    // *text stays untouched on every failure.
    if (read.size() + t.done > maxBytes) {
      *reason = "larger than " + std::to_string(maxBytes) + " bytes";
      return false;
    }
    read.append(buffer, t.done);
    // A short transfer without an error counts as the end, so a file of exactly 8192 bytes takes a
    // second pass that adds nothing.
    if (t.done < sizeof buffer) break;
  }
  *text = std::move(read);
  return true;
}

bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string* reason) {
  // O_TRUNC is left out on purpose: the old content is cut only after IsRegular has accepted what
  // was opened.
  kernel::Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  if (file.get() < 0) {
    *reason = Reason();
    return false;
  }
  if (!IsRegular(file.get(), reason)) return false;
  if (ftruncate(file.get(), 0) != 0) {
    *reason = Reason();
    return false;
  }
  const kernel::Transfer t = kernel::WriteWhole(file.get(), bytes, size);
  if (t.done < size) {
    *reason = t.error != 0 ? std::strerror(t.error) : "the disk is full";
    return false;
  }
  // Closing is checked too, since some file systems report a failed write only then.
  if (!file.Close()) {
    *reason = Reason();
    return false;
  }
  return true;
}

bool WritablePlace(const std::string& path, std::string* reason) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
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
