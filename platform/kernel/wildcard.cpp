#include "kernel/wildcard.h"

#include <cstring>

#include "kernel/short_names.h"

namespace kernel {

namespace {

// Whether the name ends in the literal text, without regard to case.
bool EndsWith(const char* n, size_t nameLength, const char* literal, size_t literalLength) {
  if (literalLength > nameLength) return false;
  const char* tail = n + (nameLength - literalLength);
  for (size_t i = 0; i < literalLength; ++i)
    if (UpperAscii(tail[i]) != UpperAscii(literal[i])) return false;
  return true;
}

bool Glob(const char* p, const char* n) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      starP = ++p;
      starN = n;
      // A star followed by literal text alone ("*.jpg") matches a name that
      // ends in it: no trying of every place the star could stop.
      if (std::strpbrk(p, "*?") == nullptr) return EndsWith(n, std::strlen(n), p, std::strlen(p));
    } else if (*p == '?' || (*p != '\0' && UpperAscii(*p) == UpperAscii(*n))) {
      ++p;
      ++n;
    } else if (starP != nullptr) {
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
