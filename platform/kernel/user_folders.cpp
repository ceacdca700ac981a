/*
 * Finds the desktop's pictures folder and copies its path to the caller. The folder named in
 * user-dirs.dirs comes first, then Pictures under the home directory when the file gives nothing
 * usable. The file is parsed as text, one line at a time, and a line of another form is skipped
 * instead of failing the query.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "kernel/drive_map.h"
#include "platform/kernel.h"
#include "platform/settings.h"

namespace {

constexpr std::streamsize kLargestDirsFile = 64 * 1024;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of one line 'XDG_PICTURES_DIR="..."' (backslash escapes taken),
// made absolute: "$HOME" or "$HOME/..." under home, or an absolute path.
// Empty for any other form (another variable, a relative path, no quotes).
std::string PicturesValue(const std::string& line, const std::string& home) {
  static const std::string key = "XDG_PICTURES_DIR=\"";
  if (line.compare(0, key.size(), key) != 0) return std::string();
  std::string value;
  size_t at = key.size();
  for (; at < line.size() && line[at] != '"'; ++at) {
    // An escaped quote does not end the value: /a\"b is read as /a"b.
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    else if (line[at] == '$' && line.compare(at, 5, "$HOME") != 0) return std::string();
    value += line[at];
  }
  // Rejects a value without its closing quote, or with anything but blanks after it.
  if (at >= line.size() || line.find_first_not_of(" \t\r", at + 1) != std::string::npos) return std::string();
  // With home /home/u, "$HOME/Pics" gives /home/u/Pics; "$HOMEX" fails the slash test and is then
  // dropped for not starting with "/".
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
  return !value.empty() && value[0] == '/' ? value : std::string();
}

std::string ConfiguredPictures(const std::string& home) {
  std::string config = Setting("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  const std::string file = config + "/user-dirs.dirs";
  struct stat st;
  // Checked before opening, since opening a named pipe could block; the size limit bounds the
  // reading.
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestDirsFile) return std::string();
  std::ifstream in(file);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // The last usable line wins, and an unusable one leaves the earlier value in place.
    if (std::string value = PicturesValue(line.substr(start), home); !value.empty()) found = value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

}  // namespace

USHORT PlatformQueryPicturesFolder(CHAR* out, USHORT size) {
  const std::string home = kernel::HomeDirectory();
  if (home.empty()) return ERROR_PATH_NOT_FOUND;
  std::string folder = ConfiguredPictures(home);
  // The home directory itself means the desktop has no pictures folder.
  if (folder == home || !IsDirectory(folder)) folder = home + "/Pictures";
  if (!IsDirectory(folder)) return ERROR_PATH_NOT_FOUND;
  // size includes the ending zero, so a path of 20 characters needs 21. A null out gives this same
  // error.
  if (out == nullptr || folder.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return NO_ERROR;
}
