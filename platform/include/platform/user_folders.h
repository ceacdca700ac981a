// The user's own folders on the desktop, as the desktop names them.
#pragma once

#include "platform/types.h"

// The host path of the user's pictures folder into out: XDG_PICTURES_DIR
// from user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config) when it is
// "$HOME/..." or an absolute path and not the home directory itself, else
// ~/Pictures; the folder must exist. NO_ERROR, ERROR_PATH_NOT_FOUND (no
// such folder) or ERROR_BUFFER_OVERFLOW.
USHORT PlatformQueryPicturesFolder(CHAR* out, USHORT size);
