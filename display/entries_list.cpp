// The entry list: picture files, bracketed directories and drive entries,
// built from directory searches and handed out by index.
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "display/entries.h"
#include "platform/kernel.h"

EntryListRecord EntryList;

namespace {

// Appends text at the write position; false when the list is full or the
// text no longer fits the store, which ends the list.
bool AddEntry(const CHAR* text, CHAR** write) {
  size_t length = std::strlen(text) + 1;
  CHAR* end = EntryList.store + sizeof EntryList.store;
  if (EntryList.count >= EntryLimit || static_cast<size_t>(end - *write) < length) return false;
  std::memcpy(*write, text, length);
  EntryList.entries[EntryList.count++] = *write;
  *write += length;
  EntryList.nextFree = *write;
  return true;
}

// The found name as a text: at most 12 characters, always terminated.
void FoundName(const FILEFINDBUF& found, CHAR* name) {
  size_t length = strnlen(found.achName, 12);
  if (found.cchName < length) length = found.cchName;
  std::memcpy(name, found.achName, length);
  name[length] = '\0';
}

// The entries that earlier patterns of one list added: a name that two
// patterns match (a long name by its own name, its alias by the alias) is
// listed once. One search never reports a name twice, so only the entries
// before the search's start are looked at, through a set, so that lists of
// thousands of names are built in one pass.
class EarlierEntries {
 public:
  explicit EarlierEntries(SHORT before) {
    for (SHORT i = 0; i < before; ++i) names_.insert(EntryList.entries[i]);
  }
  bool Hold(const CHAR* text) const { return !names_.empty() && names_.count(text) != 0; }

 private:
  std::unordered_set<std::string_view> names_;
};

}  // namespace

// A start other than 0 appends to the list built last; it is taken as the
// current count at most, so no entry is ever left unset.
USHORT ListFiles(PSZ pattern, USHORT start) {
  if (start > static_cast<USHORT>(EntryList.count)) start = static_cast<USHORT>(EntryList.count);
  EntryList.count = static_cast<SHORT>(start);
  CHAR* write = start == 0 || EntryList.nextFree == nullptr ? EntryList.store : EntryList.nextFree;
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF found;
  USHORT searchCount = 1;
  const EarlierEntries earlier(EntryList.count);
  DosFindFirst(pattern, &dir, FILE_NORMAL, &found, sizeof found, &searchCount, 0);
  while (searchCount == 1) {
    CHAR name[13];
    FoundName(found, name);
    if (name[0] != '.' && !earlier.Hold(name) && !AddEntry(name, &write)) break;
    DosFindNext(dir, &found, sizeof found, &searchCount);
  }
  DosFindClose(dir);
  return static_cast<USHORT>(EntryList.count);
}

USHORT ListDirectories(PSZ pattern) {
  EntryList.count = 0;
  CHAR* write = EntryList.store;
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF found;
  USHORT searchCount = 1;
  DosFindFirst(pattern, &dir, FILE_DIRECTORY, &found, sizeof found, &searchCount, 0);
  while (searchCount == 1 && EntryList.count < DirectoryEntryLimit) {
    if ((found.attrFile & FILE_DIRECTORY) != 0) {
      CHAR name[13];
      FoundName(found, name);
      CHAR text[16] = "[";
      std::strcat(text, name);
      std::strcat(text, "]");
      if (!AddEntry(text, &write)) break;
    }
    DosFindNext(dir, &found, sizeof found, &searchCount);
  }
  DosFindClose(dir);

  USHORT current = 0;
  DosQCurDisk(&current, nullptr);
  bool available[27] = {};
  for (USHORT d = 1; d <= 26; ++d) available[d] = DosSelectDisk(d) == NO_ERROR;
  DosSelectDisk(current);
  for (USHORT d = 1; d <= 26; ++d) {
    CHAR text[6] = {'[', '=', static_cast<CHAR>('A' + d - 1), '=', ']', '\0'};
    if (available[d] && !AddEntry(text, &write)) break;
  }
  return static_cast<USHORT>(EntryList.count);
}

USHORT ListedFileName(PSZ path, CHAR* output) {
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF found;
  USHORT searchCount = 1;
  CHAR name[13] = "";
  if (DosFindFirst(path, &dir, FILE_NORMAL, &found, sizeof found, &searchCount, 0) == NO_ERROR && searchCount == 1)
    FoundName(found, name);
  DosFindClose(dir);
  std::strcpy(output, name);  // output may be path itself
  return output[0] != '\0';
}

USHORT GetListEntry(SHORT index, CHAR* output) {
  if (index >= 0 && index < EntryList.count) std::strcpy(output, EntryList.entries[index]);
  else output[0] = '\0';
  return 1;
}
