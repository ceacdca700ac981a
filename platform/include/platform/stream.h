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

// Resolves a platform path (drive form, host form or relative) to the host
// path it names. Returns 0 on success, a kernel return code otherwise.
USHORT PlatformHostPath(PSZ name, char* hostPath, size_t hostPathSize);
