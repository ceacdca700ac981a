/*
 * Turns a program's path into a drive number, a root and a list of host names. ResolvePath picks
 * the root and the starting names from the path's prefix, then walks the remaining parts from left
 * to right. MatchHostName looks each part up in the host directory made of the names found so far,
 * so an early part has to be settled before a later one can be.
 */
#include "kernel/path_resolve.h"

#include <sys/stat.h>

#include <cctype>

#include "kernel/drive_map.h"
#include "kernel/short_names.h"
#include "platform/kernel.h"

namespace kernel {

std::string ResolvedPath::Host() const { return JoinHostPath(root, names); }

std::string MatchHostName(const std::string& hostDir, const std::string& name) {
  struct stat st;
  // An exact hit wins over names differing only in case and needs no directory listing. lstat also
  // finds a link whose target is gone.
  if (lstat(JoinHostPath(hostDir, {name}).c_str(), &st) == 0) return name;
  bool ok;
  const std::vector<NamePair>& entries = ListDirectoryNames(hostDir, &ok);
  // An unreadable directory gives an empty list, so it ends as no match. Host names are all tried
  // before the aliases.
  for (const NamePair& e : entries)
    if (SameNameIgnoringCase(e.host, name)) return e.host;
  for (const NamePair& e : entries)
    if (SameNameIgnoringCase(e.listed, name)) return e.host;
  return std::string();
}

namespace {

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

USHORT ResolvePath(PSZ path, ResolvedPath* out) {
  if (path == nullptr || path[0] == '\0') return ERROR_FILE_NOT_FOUND;
  DriveState& state = Drives();
  std::string text = path;
  *out = ResolvedPath();
  if (std::isalpha(static_cast<unsigned char>(text[0])) && text.size() >= 2 && text[1] == ':') {
    // Drives count from 1: "c:" gives 'C' - 'A' + 1 = 3.
    USHORT d = static_cast<USHORT>(std::toupper(static_cast<unsigned char>(text[0])) - 'A' + 1);
    if (!UseDrive(d)) return ERROR_INVALID_DRIVE;
    out->drive = d;
    text = text.substr(2);
    // With a\b current on C, "C:..\x" starts from a, b and ends as a, x.
    if (text.empty() || (text[0] != '\\' && text[0] != '/')) out->names = state.drives[d].current;
  } else if (text[0] == '/') {
    out->drive = 0;
    out->root.assign(1, '/');
  } else {
    out->drive = state.currentDrive;
    if (!UseDrive(out->drive)) return ERROR_INVALID_DRIVE;
    if (text[0] != '\\') out->names = state.drives[out->drive].current;
  }
  if (out->drive != 0) out->root = state.drives[out->drive].root;

  std::vector<std::string> parts = SplitNames(text);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!out->names.empty()) out->names.pop_back();
      continue;
    }
    std::string host = MatchHostName(out->Host(), part);
    if (host.empty()) {
      if (i + 1 != parts.size()) return ERROR_PATH_NOT_FOUND;
      // A missing last name still returns NO_ERROR, so callers must check lastMissing.
      out->lastMissing = true;
      host = part;
    }
    out->names.push_back(host);
  }
  return NO_ERROR;
}

}  // namespace kernel
