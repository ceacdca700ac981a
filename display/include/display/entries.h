// The one list of file, directory and drive entries, and directory changes.
#pragma once

#include "platform/types.h"

// The list holds every entry of a directory up to the 16-bit count: 32767
// entries, of which at most 32741 directories, so that the 26 drive entries
// always follow them. The store holds that many of the longest texts (a
// bracketed 12-character name, 15 bytes); it is process-wide memory that the
// system gives in pages as the texts reach them, so a list of 128 entries
// uses a few pages.
constexpr SHORT EntryLimit = 32767;
constexpr SHORT DirectoryEntryLimit = EntryLimit - 26;
struct EntryListRecord {
  CHAR store[EntryLimit * 15];
  CHAR* entries[EntryLimit];
  SHORT count;
  CHAR* nextFree;
};
extern EntryListRecord EntryList;

// Appends the normal files matching pattern from index start (0 begins a new
// list; a start past the list appends at its end), leaving out names the
// list already holds; the new count.
USHORT ListFiles(PSZ pattern, USHORT start);
// Sub-directories "[name]", then drives "[=C=]"; the new count.
USHORT ListDirectories(PSZ pattern);
// The name of the file path names as a file list shows it (its short alias
// where the host name is not of the 8.3 form) into output (13 bytes): 1, or
// 0 and the empty text when no such file is found. output may be path.
USHORT ListedFileName(PSZ path, CHAR* output);
// Entry index into output (at least 64 bytes); the empty text outside the list.
USHORT GetListEntry(SHORT index, CHAR* output);
// "[=d=]" selects a drive, "[name]" changes to name, "d:..." selects the
// drive and changes to the path. 1 when a change was made, 0 otherwise.
USHORT ChangeDirectory(PSZ text);
// "D:\path" into output (66 bytes), always terminated. 1, or 0 when the
// directory could not be queried.
USHORT QueryCurrentDirectory(CHAR* output);
