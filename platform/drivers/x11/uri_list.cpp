/*
 * Picks the paths of local files out of a dropped or pasted URI list. LocalFilesOfUriList passes
 * over a line that does not fit and goes on with the next, so one bad entry does not cost the
 * others.
 */
#include "drivers/x11/uri_list.h"

#include <cctype>
#include <sstream>

namespace drv {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path with its %XX escapes decoded; false for a broken escape or NUL.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    // %00 is refused because a NUL would cut the path short in C calls. The text decoded so far
    // stays in *out, and the caller drops it.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    *out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool SameAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::vector<std::string> LocalFilesOfUriList(const std::string& list, const std::string& hostName, size_t limit) {
  std::vector<std::string> files;
  std::istringstream lines(list);
  for (std::string line; files.size() < limit && std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!SameAsciiCase(line.substr(0, 5), "file:")) continue;
    std::string rest = line.substr(5);
    std::string host;
    if (rest.compare(0, 2, "//") == 0) {
      const size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) continue;
      host = rest.substr(2, slash - 2);
      rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') continue;
    if (!host.empty() && !SameAsciiCase(host, "localhost") && !SameAsciiCase(host, hostName)) continue;
    std::string path;
    if (Unescape(rest, &path)) files.push_back(path);
  }
  return files;
}

}  // namespace drv
