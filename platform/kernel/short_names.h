// Short names: every directory entry is presented under a name of the 8.3
// form. A host name that fits the form is kept as it is (case kept); any
// other name gets a stable alias like IMG_20~1.JPG.
#pragma once

#include <string>
#include <vector>

namespace kernel {

struct NamePair {
  std::string host;    // the name on the host file system
  std::string listed;  // the name the programs see: host or its alias
};

// True when name fits the 8.3 form: 1-8 characters, optionally a dot and
// 1-3 more, only characters a short name may hold.
bool FitsShortForm(const std::string& name);

// The entries of a host directory except "." and "..", ordered without
// regard to case, each with its listed name. Aliases are numbered in the
// order of the host names, skipping every name already taken in the
// directory, so an unchanged directory always gets the same aliases. The
// directory is read at every call; the names of the last one listed are
// kept, so that a directory read again with the same entries (the searches
// of one list, one pattern after another) is not ordered and aliased again.
// The result stays valid until the next call.
const std::vector<NamePair>& ListDirectoryNames(const std::string& hostDir, bool* ok);

// Equality without regard to ASCII case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The upper case of an ASCII letter; any other byte as it is.
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace kernel
