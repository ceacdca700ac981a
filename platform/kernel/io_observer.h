// A hook for tests: an observer sees the size asked of every DosRead and
// DosWrite call before the call runs.
#pragma once

#include "platform/types.h"

namespace kernel {

enum class IoKind { Read, Write };
using IoObserver = void (*)(IoKind kind, HFILE file, USHORT size);

// nullptr removes the observer.
void SetIoObserver(IoObserver observer);

}  // namespace kernel
