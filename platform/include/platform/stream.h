// Run-time library file streams as the programs see them: names in the
// platform's form (drive letters, backslashes, short aliases) are resolved
// through the layer's drive map before the host opens them.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/types.h"

// Opens a buffered stream on a platform path. Only regular files open; the
// stream is not inherited by child processes. nullptr when it cannot open.
FILE* PlatformOpenStream(PSZ name, const char* mode);

// Resolves a platform path (drive form, host form or relative; short aliases
// accepted) to the host path it names. The last name may be missing: the
// result is then the path a new file of that name gets. Returns 0 on
// success, a kernel return code otherwise (ERROR_PATH_NOT_FOUND when a
// directory on the way is missing, ERROR_BUFFER_OVERFLOW when the host path
// does not fit).
USHORT PlatformHostPath(PSZ name, char* hostPath, size_t hostPathSize);
