// Host paths given on a command line, seen on the drives. A host path is
// read the way the host reads it: absolute, or relative to the process's
// working directory (which the layer keeps at the current directory), with
// "." and ".." taken by the host and symbolic links followed in the
// directory part; it may be of any length the host accepts and hold blanks
// and any other characters.
#pragma once

#include "platform/types.h"

// When hostPath names an existing regular file: makes current the drive
// whose directory holds the file's directory most closely (as the start
// drive is chosen), with the file's directory as its current directory,
// and writes the file's name there into name: its own name when it fits
// size bytes and reads back as that file, else its short alias (a name with
// a backslash, or too long). NO_ERROR; otherwise
// nothing changes and the code says why: ERROR_FILE_NOT_FOUND (no such
// regular file), ERROR_PATH_NOT_FOUND (no drive holds its directory),
// ERROR_BUFFER_OVERFLOW (not even the alias fits).
USHORT PlatformEnterHostFile(PSZ hostPath, CHAR* name, USHORT size);

// When hostPath names a file in an existing host directory (the file itself
// need not exist): writes its absolute host form, the directory's real path
// and the last name as given, into out. NO_ERROR, ERROR_PATH_NOT_FOUND (no
// such directory, or no file name), or ERROR_BUFFER_OVERFLOW.
USHORT PlatformAbsoluteHostPath(PSZ hostPath, CHAR* out, USHORT size);
