// Picture files a user drops on a program from the desktop.
#pragma once

#include "platform/types.h"

// Reads the file (a host path) as the clipboard's picture bytes are read:
// the loader's reader of its kind, with its checks, colour reduction and
// dither. 0 when it holds no picture the loader reads. The bitmap is the
// caller's and is kept in no registry (as a clipboard picture is not).
HBITMAP LoadDroppedPicture(HAB anchorBlock, PSZ hostPath);
