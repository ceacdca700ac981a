// Opening and closing the files that whole-file reading and block writing
// use.
#include "display/huge.h"
#include "platform/kernel.h"

// Opens files by path and closes them, handing back the system's return code, so 0 means success;
// both opens deny other openers reading and writing.
USHORT OpenForRead(PSZ path, HFILE* file) {
  USHORT action;
  return DosOpen(path, file, &action, 0, FILE_NORMAL, FILE_OPEN,
                 OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR, 0);
}

// An existing file is emptied, a missing one created.
USHORT OpenForWrite(PSZ path, HFILE* file) {
  USHORT action;
  return DosOpen(path, file, &action, 0, FILE_NORMAL, FILE_TRUNCATE | FILE_CREATE,
                 OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR,
                 0);
}

USHORT CloseFile(HFILE file) { return DosClose(file); }
