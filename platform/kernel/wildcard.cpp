/*
 * Decides whether a name fits a pattern: MatchesPattern settles the endings ".*" and "." by
 * trimming them, and Glob compares what remains in one scan from left to right.
 */
#include "kernel/wildcard.h"

#include "kernel/short_names.h"

namespace kernel {

namespace {

bool Glob(const char* p, const char* n) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      starP = ++p;
      starN = n;
    } else if (*p == '?' || (*p != '\0' && UpperAscii(*p) == UpperAscii(*n))) {
      ++p;
      ++n;
    } else if (starP != nullptr) {
      // Only the latest star is retried, taking one character more: "*ab" against "aab" fails at
      // the second "a", restarts there and matches.
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  bool hasDot = name.find('.') != std::string::npos;
  size_t size = pattern.size();
  if (size >= 2 && pattern.compare(size - 2, 2, ".*") == 0 && !hasDot &&
      Glob(pattern.substr(0, size - 2).c_str(), name.c_str()))
    return true;
  if (size >= 2 && pattern.back() == '.' && pattern[size - 2] != '.')
    return !hasDot && Glob(pattern.substr(0, size - 1).c_str(), name.c_str());
  return Glob(pattern.c_str(), name.c_str());
}

}  // namespace kernel
