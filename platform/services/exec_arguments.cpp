/*
 * Copies the strings of argument and environment blocks into vectors of their own, so the results
 * outlive the caller's block.
 */
#include "services/exec_arguments.h"

#include <cstring>

namespace execargs {

std::vector<std::string> SplitArgumentText(const char* text) {
  std::vector<std::string> words;
  if (!text) return words;
  for (const char* p = text; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    // Blanks at the end of the text leave nothing between start and p, and no empty word is added.
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

std::vector<std::string> ArgumentVector(const char* block, const char* fallbackName) {
  if (!block) return {fallbackName};
  std::vector<std::string> argv{block};
  // The text begins just past the name's zero byte: "ed\0a b\0\0" gives ed, a, b.
  std::vector<std::string> words = SplitArgumentText(block + std::strlen(block) + 1);
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

std::vector<std::string> EnvironmentStrings(const char* block) {
  std::vector<std::string> strings;
  for (const char* p = block; p && *p; p += std::strlen(p) + 1) strings.emplace_back(p);
  return strings;
}

}  // namespace execargs
