// Translation of host errno values into the platform's return codes.
#pragma once

#include "platform/types.h"

namespace kernel {

// The one place where errno values become return codes.
USHORT ErrorFromErrno(int err);

}  // namespace kernel
