// Directory search: DosFindFirst, DosFindNext, DosFindClose. A search takes
// one snapshot of its directory when it starts: every entry under its listed
// name (the host name or its short alias), "." and ".." first outside a
// drive's root, the rest ordered without regard to case. Attributes on the
// host: a directory has FILE_DIRECTORY; a name beginning with "." is hidden;
// anything that is neither a regular file nor a directory (FIFO, socket,
// device) is a system file; a file without any write permission bit is
// read-only. Hidden, system and directory entries are reported only when
// their attribute bit is asked for; a name matches when the pattern matches
// its listed or its host name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kernel/drive_map.h"
#include "kernel/file_dates.h"
#include "kernel/reusing_handle_table.h"
#include "kernel/path_resolve.h"
#include "kernel/short_names.h"
#include "kernel/wildcard.h"
#include "platform/kernel.h"

namespace {

struct Search {
  std::vector<FILEFINDBUF> found;
  size_t next = 0;
};

struct SearchTables {
  std::optional<Search> system;  // HDIR_SYSTEM
  kernel::ReusingHandleTable<Search> created{2, 0xFFFE};
};

SearchTables& Searches() {
  static SearchTables tables;
  return tables;
}

Search* FindSearch(HDIR h) {
  SearchTables& t = Searches();
  if (h == HDIR_SYSTEM) return t.system ? &*t.system : nullptr;
  return t.created.Find(h);
}

constexpr USHORT kReportedOnRequest = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

// The find record of one entry of the open directory hostDir; false when the
// host cannot say what it is (a dangling link).
bool Describe(int hostDir, const kernel::NamePair& name, FILEFINDBUF* record) {
  struct stat st;
  if (fstatat(hostDir, name.host.c_str(), &st, 0) != 0) return false;
  *record = FILEFINDBUF{};
  USHORT attr = FILE_NORMAL;
  if (S_ISDIR(st.st_mode)) attr |= FILE_DIRECTORY;
  else if (!S_ISREG(st.st_mode)) attr |= FILE_SYSTEM;
  if (name.host[0] == '.' && name.host != "." && name.host != "..") attr |= FILE_HIDDEN;
  if ((st.st_mode & 0222) == 0) attr |= FILE_READONLY;
  record->attrFile = attr;
  kernel::FillDatesAndAllocation(st, record);
  record->cbFile = S_ISREG(st.st_mode) ? kernel::SaturatedSize(static_cast<unsigned long long>(st.st_size)) : 0;
  record->cchName = static_cast<UCHAR>(name.listed.size());
  std::memcpy(record->achName, name.listed.c_str(), name.listed.size() + 1);
  return true;
}

// The directory part and the name pattern of a search path.
void SplitSearchPath(const std::string& searchPath, std::string* dir, std::string* pattern) {
  size_t cut = searchPath.find_last_of("\\/");
  if (cut == std::string::npos && searchPath.size() >= 2 && searchPath[1] == ':') cut = 1;
  *dir = cut == std::string::npos ? std::string(".") : searchPath.substr(0, cut + 1);
  *pattern = cut == std::string::npos ? searchPath : searchPath.substr(cut + 1);
}

USHORT Collect(PSZ searchPath, USHORT attributes, Search* search) {
  std::string dirPart, pattern;
  SplitSearchPath(searchPath, &dirPart, &pattern);
  kernel::ResolvedPath dir;
  if (USHORT rc = kernel::ResolvePath(dirPart.c_str(), &dir); rc != NO_ERROR) return rc;
  if (dir.lastMissing) return ERROR_PATH_NOT_FOUND;
  std::string host = dir.Host();
  bool ok;
  const std::vector<kernel::NamePair>& names = kernel::ListDirectoryNames(host, &ok);
  const int hostDir = ok ? open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (hostDir < 0) return ERROR_PATH_NOT_FOUND;
  const auto consider = [&](const kernel::NamePair& name) {
    if (!kernel::MatchesPattern(pattern, name.listed) &&
        (name.host == name.listed || !kernel::MatchesPattern(pattern, name.host)))
      return;
    FILEFINDBUF record;
    if (!Describe(hostDir, name, &record)) return;
    if ((record.attrFile & kReportedOnRequest & ~attributes) != 0) return;
    search->found.push_back(record);
  };
  static const kernel::NamePair dots[] = {{".", "."}, {"..", ".."}};
  if (!dir.names.empty())
    for (const kernel::NamePair& dot : dots) consider(dot);
  for (const kernel::NamePair& name : names) consider(name);
  close(hostDir);
  return NO_ERROR;
}

// Hands out up to *pcSearch records that fit cbBuf; *pcSearch becomes the
// number handed out.
USHORT Deliver(Search& search, PFILEFINDBUF buffer, USHORT cbBuf, PUSHORT pcSearch) {
  USHORT wanted = *pcSearch;
  *pcSearch = 0;
  if (cbBuf < sizeof(FILEFINDBUF)) return ERROR_BUFFER_OVERFLOW;
  if (search.next >= search.found.size()) return ERROR_NO_MORE_FILES;
  USHORT room = static_cast<USHORT>(cbBuf / sizeof(FILEFINDBUF));
  while (*pcSearch < wanted && *pcSearch < room && search.next < search.found.size())
    buffer[(*pcSearch)++] = search.found[search.next++];
  return NO_ERROR;
}

}  // namespace

USHORT DosFindFirst(PSZ pszSearchPath, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf, USHORT cbBuf,
                    PUSHORT pcSearch, ULONG /*ulReserved*/) {
  if (pcSearch == nullptr) return ERROR_INVALID_PARAMETER;
  USHORT wanted = *pcSearch;
  *pcSearch = 0;
  if (phdir == nullptr || pszSearchPath == nullptr || pfindbuf == nullptr) return ERROR_INVALID_PARAMETER;
  if (*phdir != HDIR_CREATE && *phdir != HDIR_SYSTEM && FindSearch(*phdir) == nullptr) return ERROR_INVALID_HANDLE;
  Search search;
  if (USHORT rc = Collect(pszSearchPath, usAttribute, &search); rc != NO_ERROR) return rc;
  if (search.found.empty()) return ERROR_NO_MORE_FILES;
  *pcSearch = wanted;
  if (USHORT rc = Deliver(search, pfindbuf, cbBuf, pcSearch); rc != NO_ERROR) return rc;
  SearchTables& t = Searches();
  if (*phdir == HDIR_SYSTEM) {
    t.system = std::move(search);
  } else if (*phdir == HDIR_CREATE) {
    HDIR h = t.created.Add(std::move(search));
    if (h == 0) {
      *pcSearch = 0;
      return ERROR_NO_MORE_SEARCH_HANDLES;
    }
    *phdir = h;
  } else {
    *FindSearch(*phdir) = std::move(search);
  }
  return NO_ERROR;
}

USHORT DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch) {
  if (pcSearch == nullptr) return ERROR_INVALID_PARAMETER;
  Search* search = FindSearch(hdir);
  if (search == nullptr) {
    *pcSearch = 0;
    return ERROR_INVALID_HANDLE;
  }
  if (pfindbuf == nullptr) {
    *pcSearch = 0;
    return ERROR_INVALID_PARAMETER;
  }
  return Deliver(*search, pfindbuf, cbBuf, pcSearch);
}

USHORT DosFindClose(HDIR hdir) {
  if (FindSearch(hdir) == nullptr) return ERROR_INVALID_HANDLE;
  if (hdir == HDIR_SYSTEM) Searches().system.reset();
  else Searches().created.Remove(hdir);
  return NO_ERROR;
}
