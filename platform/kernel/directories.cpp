// Drives and directories: DosQCurDisk, DosSelectDisk, DosChDir, DosQCurDir.
// The layer keeps the current drive and each drive's current directory
// itself and resolves relative paths against them; it also moves the
// process's working directory along with the current directory, so that
// programs started later begin where the user is.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/drive_map.h"
#include "kernel/errors.h"
#include "kernel/path_resolve.h"
#include "kernel/short_names.h"
#include "platform/kernel.h"

namespace {

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The deepest existing directory on the way to names (a current directory
// removed behind the layer's back falls back towards the root).
void KeepExisting(const std::string& root, std::vector<std::string>& names) {
  while (!names.empty() && !IsDirectory(kernel::JoinHostPath(root, names))) names.pop_back();
}

// The drive and the names below its root that a resolved directory path
// stands for; a host path belongs to the drive that holds it.
USHORT DriveOfDirectory(const kernel::ResolvedPath& resolved, std::vector<std::string>* names) {
  if (resolved.drive != 0) {
    *names = resolved.names;
    return resolved.drive;
  }
  char real[PATH_MAX];
  if (realpath(resolved.Host().c_str(), real) == nullptr) return 0;
  return kernel::DriveHolding(real, names);
}

// The listed (short) form of the names below root, joined by "\".
std::string ListedPath(const std::string& root, const std::vector<std::string>& names) {
  std::string text;
  std::vector<std::string> parent;
  for (const std::string& name : names) {
    bool ok;
    std::string listed = name;
    for (const kernel::NamePair& pair : kernel::ListDirectoryNames(kernel::JoinHostPath(root, parent), &ok))
      if (pair.host == name) listed = pair.listed;
    if (!text.empty()) text += '\\';
    text += listed;
    parent.push_back(name);
  }
  return text;
}

}  // namespace

USHORT DosQCurDisk(PUSHORT pusDriveNumber, PULONG pulLogicalDrives) {
  kernel::DriveState& state = kernel::Drives();
  if (pusDriveNumber == nullptr) return ERROR_INVALID_PARAMETER;
  *pusDriveNumber = state.currentDrive;
  if (pulLogicalDrives != nullptr) {
    ULONG map = 0;
    for (USHORT d = 1; d <= 26; ++d)
      if (state.drives[d].mapped) map |= 1u << (d - 1);
    *pulLogicalDrives = map;
  }
  return NO_ERROR;
}

USHORT DosSelectDisk(USHORT usDriveNumber) {
  if (!kernel::UseDrive(usDriveNumber)) return ERROR_INVALID_DRIVE;
  kernel::DriveState& state = kernel::Drives();
  kernel::Drive& drive = state.drives[usDriveNumber];
  KeepExisting(drive.root, drive.current);
  if (chdir(kernel::JoinHostPath(drive.root, drive.current).c_str()) != 0) return kernel::ErrorFromErrno(errno);
  state.currentDrive = usDriveNumber;
  return NO_ERROR;
}

USHORT DosChDir(PSZ pszDirPath, ULONG /*ulReserved*/) {
  kernel::ResolvedPath resolved;
  if (USHORT rc = kernel::ResolvePath(pszDirPath, &resolved); rc != NO_ERROR) return rc;
  std::string host = resolved.Host();
  if (resolved.lastMissing || !IsDirectory(host)) return ERROR_PATH_NOT_FOUND;
  if (access(host.c_str(), X_OK) != 0) return kernel::ErrorFromErrno(errno);
  std::vector<std::string> names;
  USHORT d = DriveOfDirectory(resolved, &names);
  if (d == 0) return ERROR_PATH_NOT_FOUND;
  kernel::DriveState& state = kernel::Drives();
  if (d == state.currentDrive && chdir(host.c_str()) != 0) return kernel::ErrorFromErrno(errno);
  state.drives[d].current = names;
  return NO_ERROR;
}

// The directory without drive and leading "\" in short names; when it does
// not fit, *pcbPathBuf receives the length it needs and nothing is written.
USHORT DosQCurDir(USHORT usDriveNumber, PBYTE pszPathBuf, PUSHORT pcbPathBuf) {
  kernel::DriveState& state = kernel::Drives();
  if (pcbPathBuf == nullptr) return ERROR_INVALID_PARAMETER;
  USHORT d = usDriveNumber == 0 ? state.currentDrive : usDriveNumber;
  if (d < 1 || d > 26 || !state.drives[d].mapped) return ERROR_INVALID_DRIVE;
  kernel::Drive& drive = state.drives[d];
  std::string text = ListedPath(drive.root, drive.current);
  if (text.size() + 1 > 0xFFFF) return ERROR_BUFFER_OVERFLOW;
  if (pszPathBuf == nullptr || text.size() + 1 > *pcbPathBuf) {
    *pcbPathBuf = static_cast<USHORT>(text.size() + 1);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pszPathBuf, text.c_str(), text.size() + 1);
  return NO_ERROR;
}
