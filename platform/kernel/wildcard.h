// File-name patterns: "*" matches any run of characters, "?" any one, case
// does not count. A pattern ending in ".*" also matches a name without a
// dot ("*.*" matches every name); a pattern ending in a single "." matches
// only names without a dot.
#pragma once

#include <string>

namespace kernel {

bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace kernel
