#include "kernel/short_names.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace kernel {

namespace {

bool IsShortNameChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// Upper-case short-name characters of part: blanks and dots dropped, any
// other character a short name cannot hold (a whole UTF-8 sequence counts as
// one) becomes "_".
std::string ShortChars(const std::string& part) {
  std::string out;
  for (size_t i = 0; i < part.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    out += IsShortNameChar(c) ? UpperAscii(static_cast<char>(c)) : '_';
  }
  return out;
}

// Stem and extension of an alias: leading dots ignored, the extension is the
// text after the last dot.
void AliasParts(const std::string& name, std::string* stem, std::string* ext) {
  size_t begin = name.find_first_not_of('.');
  std::string rest = begin == std::string::npos ? std::string() : name.substr(begin);
  size_t dot = rest.rfind('.');
  *stem = ShortChars(dot == std::string::npos ? rest : rest.substr(0, dot));
  *ext = dot == std::string::npos ? std::string() : ShortChars(rest.substr(dot + 1)).substr(0, 3);
  if (stem->empty()) stem->assign(1, '_');
}

// The aliases of one directory: the names taken so far and, for each start
// of a stem and extension, the number to try next, so that a directory of
// many similar names is aliased in one pass.
struct AliasSpace {
  std::set<std::string> taken;
  std::map<std::string, unsigned> nextNumber;
};

std::string MakeAlias(const std::string& name, AliasSpace& space) {
  std::string stem, ext;
  AliasParts(name, &stem, &ext);
  std::string family = stem.substr(0, 6);
  family.append(1, '.').append(ext);
  unsigned& n = space.nextNumber[family];
  for (n = std::max(n, 1u);; ++n) {
    std::string tail = std::to_string(n);
    tail.insert(tail.begin(), '~');
    std::string alias = stem.substr(0, 8 - tail.size()).append(tail);
    if (!ext.empty()) alias.append(1, '.').append(ext);
    if (space.taken.insert(alias).second) return alias;
  }
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  std::string ua = Upper(a), ub = Upper(b);
  return ua != ub ? ua < ub : a < b;
}

}  // namespace

bool FitsShortForm(const std::string& name) {
  size_t dot = name.find('.');
  std::string stem = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8) return false;
  if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
  auto valid = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return IsShortNameChar(static_cast<unsigned char>(c)); });
  };
  return valid(stem) && valid(ext);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::vector<NamePair> ListDirectoryNames(const std::string& hostDir, bool* ok) {
  std::vector<NamePair> names;
  DIR* dir = opendir(hostDir.c_str());
  *ok = dir != nullptr;
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(NamePair{name, std::string()});
  }
  closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const NamePair& a, const NamePair& b) { return LessIgnoringCase(a.host, b.host); });
  AliasSpace space;
  for (NamePair& n : names)
    if (FitsShortForm(n.host)) {
      n.listed = n.host;
      space.taken.insert(Upper(n.host));
    }
  for (NamePair& n : names)
    if (n.listed.empty()) n.listed = MakeAlias(n.host, space);
  return names;
}

}  // namespace kernel
