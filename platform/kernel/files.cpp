// Files: DosOpen, DosRead, DosWrite, DosClose, DosQFileInfo over host file
// descriptors kept in a table of 16-bit handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/errors.h"
#include "platform/host_io.h"
#include "kernel/file_dates.h"
#include "kernel/reusing_handle_table.h"
#include "kernel/host_open.h"
#include "kernel/io_observer.h"
#include "kernel/path_resolve.h"
#include "platform/kernel.h"

namespace {

// Handles 0-2 stay with the standard streams of the platform.
kernel::ReusingHandleTable<int>& Files() {
  static kernel::ReusingHandleTable<int> files(3, 0xFFFE);
  return files;
}

// Null means nobody listens. It is called once per valid read or write, before the transfer, with
// the count asked for and not the count moved.
kernel::IoObserver observer = nullptr;

// The low four bits say what to do with an existing file, the next four with a missing one, and a
// set bit above them is refused. FILE_CREATE | FILE_TRUNCATE gives Create and Empty. The outputs
// may be half set when it returns false.
bool DecodeOpenFlags(USHORT flags, kernel::Missing* missing, kernel::Existing* existing) {
  switch (flags & 0x0F) {
    case 0: *existing = kernel::Existing::Fail; break;
    case FILE_OPEN: *existing = kernel::Existing::Open; break;
    case FILE_TRUNCATE: *existing = kernel::Existing::Empty; break;
    default: return false;
  }
  switch (flags & 0xF0) {
    case 0: *missing = kernel::Missing::Fail; break;
    case FILE_CREATE: *missing = kernel::Missing::Create; break;
    default: return false;
  }
  return (flags & 0xFF00) == 0;
}

bool DecodeAccess(USHORT mode, int* access) {
  // Only the low three bits are looked at, so sharing and inheritance bits pass through without
  // effect.
  switch (mode & 0x0007) {
    case OPEN_ACCESS_READONLY: *access = O_RDONLY; return true;
    case OPEN_ACCESS_WRITEONLY: *access = O_WRONLY; return true;
    case OPEN_ACCESS_READWRITE: *access = O_RDWR; return true;
    default: return false;
  }
}

}  // namespace

namespace kernel {
void SetIoObserver(IoObserver o) { observer = o; }
}  // namespace kernel

// The sharing bits have no host equivalent and are accepted as given; every
// file is close-on-exec whatever the inheritance bit says.
USHORT DosOpen(PSZ pszFileName, PHFILE phf, PUSHORT pusAction, ULONG ulFileSize, USHORT usAttribute,
               USHORT fsOpenFlags, USHORT fsOpenMode, ULONG /*ulReserved*/) {
  if (phf == nullptr) return ERROR_INVALID_PARAMETER;
  kernel::OpenRequest request{};
  if (!DecodeOpenFlags(fsOpenFlags, &request.missing, &request.existing) ||
      !DecodeAccess(fsOpenMode, &request.access))
    return ERROR_INVALID_PARAMETER;
  // A mode without write bits is what DosQFileInfo later reports as FILE_READONLY.
  request.createMode = (usAttribute & FILE_READONLY) != 0 ? 0444 : 0666;

  kernel::ResolvedPath resolved;
  if (USHORT rc = kernel::ResolvePath(pszFileName, &resolved); rc != NO_ERROR) return rc;
  USHORT action, rc;
  int fd = kernel::OpenRegularFile(resolved.Host(), request, &action, &rc);
  if (fd < 0) return rc;
  // The size applies only to a file that was just created or emptied; an existing file opened as
  // it is keeps its length.
  if (action != FILE_EXISTED && ulFileSize != 0 && ftruncate(fd, ulFileSize) != 0) {
    // Taken before close, which may overwrite errno.
    rc = kernel::ErrorFromErrno(errno);
    close(fd);
    return rc;
  }
  HFILE h = Files().Add(fd);
  if (h == 0) {
    // The table did not take the descriptor, so it would leak if it were not closed here.
    close(fd);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  *phf = h;
  if (pusAction != nullptr) *pusAction = action;
  return NO_ERROR;
}

// Reads until cbRead bytes or the end of the file; a signal never cuts a
// read short.
USHORT DosRead(HFILE hf, PVOID pBuffer, USHORT cbRead, PUSHORT pcbActual) {
  int* fd = Files().Find(hf);
  if (fd == nullptr) return ERROR_INVALID_HANDLE;
  if (pcbActual == nullptr || (pBuffer == nullptr && cbRead != 0)) return ERROR_INVALID_PARAMETER;
  if (observer != nullptr) observer(kernel::IoKind::Read, hf, cbRead);
  const kernel::Transfer t = kernel::ReadWhole(*fd, pBuffer, cbRead);
  *pcbActual = static_cast<USHORT>(t.done);
  return t.done == 0 && t.error != 0 ? kernel::ErrorFromErrno(t.error) : NO_ERROR;
}

// Writes all cbWrite bytes unless the host refuses; a short count with
// NO_ERROR means the disk is full.
USHORT DosWrite(HFILE hf, const void* pBuffer, USHORT cbWrite, PUSHORT pcbActual) {
  int* fd = Files().Find(hf);
  if (fd == nullptr) return ERROR_INVALID_HANDLE;
  if (pcbActual == nullptr || (pBuffer == nullptr && cbWrite != 0)) return ERROR_INVALID_PARAMETER;
  if (observer != nullptr) observer(kernel::IoKind::Write, hf, cbWrite);
  const kernel::Transfer t = kernel::WriteWhole(*fd, pBuffer, cbWrite);
  *pcbActual = static_cast<USHORT>(t.done);
  return t.done == 0 && t.error != 0 ? kernel::ErrorFromErrno(t.error) : NO_ERROR;
}

USHORT DosClose(HFILE hf) {
  int* fd = Files().Find(hf);
  if (fd == nullptr) return ERROR_INVALID_HANDLE;
  close(*fd);  // the descriptor is gone even when close reports an error
  // Comes after close because fd points to the entry that is removed here.
  Files().Remove(hf);
  return NO_ERROR;
}

USHORT DosQFileInfo(HFILE hf, USHORT usInfoLevel, PVOID pInfoBuf, USHORT cbInfoBuf) {
  int* fd = Files().Find(hf);
  if (fd == nullptr) return ERROR_INVALID_HANDLE;
  if (usInfoLevel != 1) return ERROR_INVALID_LEVEL;
  if (pInfoBuf == nullptr || cbInfoBuf < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
  struct stat st;
  if (fstat(*fd, &st) != 0) return kernel::ErrorFromErrno(errno);
  // A file of 4 GB or more is refused, since cbFile could not hold its size; the allocated size is
  // capped instead.
  if (static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) return ERROR_FILE_TOO_LARGE;
  FILESTATUS status{};
  kernel::FillDatesAndAllocation(st, &status);
  status.cbFile = static_cast<ULONG>(st.st_size);
  // One write bit for owner, group or others is enough for FILE_NORMAL: 0644 is normal, 0444
  // read-only.
  status.attrFile = (st.st_mode & 0222) == 0 ? FILE_READONLY : FILE_NORMAL;
  // The record is filled locally and copied as bytes, so the caller's buffer needs no alignment
  // and stays untouched on failure.
  std::memcpy(pInfoBuf, &status, sizeof status);
  return NO_ERROR;
}
