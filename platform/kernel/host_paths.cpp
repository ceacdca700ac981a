// Host paths of command-line words: where a picture given by its host path
// lies on the drives, and the absolute form of a file to be written.
#include "platform/host_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/drive_map.h"
#include "kernel/path_resolve.h"
#include "kernel/short_names.h"
#include "platform/kernel.h"

namespace {

// The real path of the directory part of hostPath and its last name; false
// when the directory does not exist or the path ends in no name.
bool SplitHostPath(PSZ hostPath, std::string* directory, std::string* name) {
  if (hostPath == nullptr || hostPath[0] == '\0') return false;
  const std::string path = hostPath;
  const size_t slash = path.rfind('/');
  const std::string dirPart = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name->empty() || *name == "." || *name == "..") return false;
  char real[PATH_MAX];
  if (realpath(dirPart.c_str(), real) == nullptr) return false;
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *directory = real;
  return true;
}

// Whether two existing host paths name one directory.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The directory the layer reads a path's directory part in; empty when it
// has none.
std::string LayerDirectory(const std::string& dirPart) {
  kernel::ResolvedPath resolved;
  if (kernel::ResolvePath(dirPart.c_str(), &resolved) != NO_ERROR || resolved.lastMissing) return std::string();
  return resolved.Host();
}

USHORT CopyOut(const std::string& text, CHAR* out, USHORT size) {
  if (out == nullptr || text.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return NO_ERROR;
}

// Whether the file's own name fits and, taken as a path in the entered
// directory, names the file again: a name with a backslash, or a colon
// after its first character, reads otherwise.
bool OwnNameReadsBack(const std::string& name, USHORT size, const std::string& directory) {
  if (name.size() + 1 > size) return false;
  kernel::ResolvedPath resolved;
  return kernel::ResolvePath(const_cast<PSZ>(name.c_str()), &resolved) == NO_ERROR && !resolved.lastMissing &&
         resolved.Host() == kernel::JoinHostPath(directory, {name});
}

// Makes current the drive whose directory holds directory (a real path)
// most closely, with directory as its current directory.
USHORT EnterDirectory(const std::string& directory) {
  std::vector<std::string> below;
  const USHORT drive = kernel::DriveHolding(directory, &below);
  if (drive == 0 || !kernel::UseDrive(drive)) return ERROR_PATH_NOT_FOUND;
  kernel::Drive& entered = kernel::Drives().drives[drive];
  const std::vector<std::string> before = entered.current;
  entered.current = below;
  const USHORT rc = DosSelectDisk(drive);
  if (rc != NO_ERROR) entered.current = before;
  return rc;
}

}  // namespace

USHORT PlatformEnterHostFile(PSZ hostPath, CHAR* listedName, USHORT size) {
  std::string directory, name;
  if (!SplitHostPath(hostPath, &directory, &name)) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  if (stat(kernel::JoinHostPath(directory, {name}).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> below;
  const USHORT drive = kernel::DriveHolding(directory, &below);
  if (drive == 0 || !kernel::UseDrive(drive)) return ERROR_PATH_NOT_FOUND;
  bool listed = false;
  std::string shortName;
  for (const kernel::NamePair& pair : kernel::ListDirectoryNames(directory, &listed))
    if (pair.host == name) shortName = pair.listed;
  if (shortName.empty()) return ERROR_FILE_NOT_FOUND;
  if (listedName == nullptr || shortName.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;

  if (const USHORT rc = EnterDirectory(directory); rc != NO_ERROR) return rc;
  return CopyOut(OwnNameReadsBack(name, size, directory) ? name : shortName, listedName, size);
}

USHORT PlatformEnterHostDirectory(PSZ hostDirectory) {
  char real[PATH_MAX];
  struct stat st;
  if (hostDirectory == nullptr || realpath(hostDirectory, real) == nullptr || stat(real, &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return ERROR_PATH_NOT_FOUND;
  return EnterDirectory(real);
}

USHORT PlatformAbsoluteHostPath(PSZ hostPath, CHAR* out, USHORT size) {
  std::string directory, name;
  if (!SplitHostPath(hostPath, &directory, &name)) return ERROR_PATH_NOT_FOUND;
  return CopyOut(kernel::JoinHostPath(directory, {name}), out, size);
}

BOOL PlatformInDriveForm(PSZ word) {
  return word != nullptr &&
         (std::strchr(word, '\\') != nullptr || (std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':'));
}

BOOL PlatformReadsWhereHostDoes(PSZ word) {
  if (word == nullptr || word[0] == '\0') return FALSE;
  if (word[0] == '/') return TRUE;  // a host path to the layer too
  const std::string path = word;
  const size_t slash = path.rfind('/');
  const std::string dirPart = slash == std::string::npos ? "." : path.substr(0, slash);
  struct stat st;
  if (stat(dirPart.c_str(), &st) == 0) return SameDirectory(LayerDirectory(dirPart), dirPart);
  const std::string current = LayerDirectory(".");
  return !current.empty() && SameDirectory(current, ".");
}
