// Platform paths to host paths. "\" and "/" both separate. "D:..." resolves
// through drive D's root (its current directory when no separator follows
// the colon); a leading "/" is a host path; a leading "\" is the root of the
// current drive; any other path is relative to the current drive's current
// directory. Each name matches a host name exactly, else without regard to
// case, else as a short alias. "." and ".." are taken by name, and ".." stops
// at the root.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace kernel {

struct ResolvedPath {
  USHORT drive = 0;                // 0 for a host path
  std::string root;                // the drive's root, or "/"
  std::vector<std::string> names;  // host names below root
  bool lastMissing = false;        // the last name matched nothing (kept as given)
  std::string Host() const;
};

// 0, or ERROR_INVALID_DRIVE / ERROR_PATH_NOT_FOUND / ERROR_FILE_NOT_FOUND
// (empty name).
USHORT ResolvePath(PSZ path, ResolvedPath* out);

// The host name in hostDir that name stands for: exact, case-blind or alias.
// Empty when nothing matches.
std::string MatchHostName(const std::string& hostDir, const std::string& name);

}  // namespace kernel
