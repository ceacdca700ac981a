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

// When hostDirectory names an existing host directory: makes current the
// drive that holds it most closely, with it as that drive's current
// directory (as PlatformEnterHostFile does for a file's directory).
// NO_ERROR, or ERROR_PATH_NOT_FOUND (no such directory, or no drive holds
// it).
USHORT PlatformEnterHostDirectory(PSZ hostDirectory);

// When hostPath names a file in an existing host directory (the file itself
// need not exist): writes its absolute host form, the directory's real path
// and the last name as given, into out. NO_ERROR, ERROR_PATH_NOT_FOUND (no
// such directory, or no file name), or ERROR_BUFFER_OVERFLOW.
USHORT PlatformAbsoluteHostPath(PSZ hostPath, CHAR* out, USHORT size);

// Whether a word is written in the drives' form: a drive letter and a colon
// first, or a backslash anywhere. Such a word is a path on the drives; any
// other may be read as a host path.
BOOL PlatformInDriveForm(PSZ word);

// Whether the layer's calls, given word as a path, look for it in the
// directory where the host would: an absolute host path always; else the
// directory part of word, resolved on the drives, is the directory the host
// reads it as (symbolic links followed), or, where the host has no such
// directory, the layer's current directory is the process's working
// directory (in which the layer may match names without regard to case).
// False where they differ: the working directory is on no drive (a
// PM_DRIVES that holds none of it), or ".." climbs above a drive's root.
BOOL PlatformReadsWhereHostDoes(PSZ word);
