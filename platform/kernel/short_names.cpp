#include "kernel/short_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kernel/directory_watch.h"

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
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, unsigned> nextNumber;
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

// A name and its upper-case form: names are ordered by the upper-case forms
// as bytes, and where those are equal by the names themselves.
struct OrderKey {
  std::string_view name;
  std::string_view upper;
};
bool LessIgnoringCase(const OrderKey& a, const OrderKey& b) {
  const int c = a.upper.compare(b.upper);
  return c != 0 ? c < 0 : a.name < b.name;
}

// The last directory listed: its status and entries as read (each name and
// a zero, in the order the host gave them) and its ordered, aliased names.
struct KeptListing {
  std::string directory;
  struct stat status = {};
  std::string read;
  std::vector<NamePair> names;
};

bool SameStatus(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

KeptListing& Kept() {
  static KeptListing kept;
  return kept;
}

std::vector<NamePair> OrderedAndAliased(const std::string& read) {
  const std::string upper = Upper(read);
  std::vector<OrderKey> order;
  for (size_t at = 0; at < read.size(); at = read.find('\0', at) + 1) {
    const size_t length = read.find('\0', at) - at;
    order.push_back(OrderKey{std::string_view(read).substr(at, length), std::string_view(upper).substr(at, length)});
  }
  std::sort(order.begin(), order.end(), LessIgnoringCase);
  std::vector<NamePair> names;
  names.reserve(order.size());
  for (const OrderKey& key : order) names.push_back(NamePair{std::string(key.name), std::string()});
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

const std::vector<NamePair>& ListDirectoryNames(const std::string& hostDir, bool* ok) {
  static const std::vector<NamePair> none;
  KeptListing& kept = Kept();
  struct stat status = {};
  const bool known = stat(hostDir.c_str(), &status) == 0;
  if (known && hostDir == kept.directory && SameStatus(status, kept.status) && !WatchedDirectoryChanged()) {
    *ok = true;
    return kept.names;
  }
  // The watch before the reading, so that a change while reading shows.
  if (known) WatchDirectory(hostDir);
  DIR* dir = opendir(hostDir.c_str());
  *ok = dir != nullptr;
  if (dir == nullptr) {
    kept.directory.clear();
    return none;
  }
  std::string read;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) read.append(name).push_back('\0');
  }
  closedir(dir);
  if (kept.directory != hostDir || kept.read != read) {
    kept.names = OrderedAndAliased(read);
    kept.directory = hostDir;
    kept.read = std::move(read);
  }
  kept.status = status;
  return kept.names;
}

}  // namespace kernel
