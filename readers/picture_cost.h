// What a picture may cost: every reader asks before its large allocations
// whether the machine can give the memory the picture needs, so that a
// small file declaring a huge picture fails at once instead of after a full
// decode.
#pragma once

#include <cstdint>

#include "platform/types.h"

// 1 when a picture of width x height pels can be afforded: its 8-bit picture
// block, its bitmap (one byte per pel) and workingBytes of the reader's own
// memory together take at most half of what the process can still get (the
// memory the system reports available, and the room left under the
// process's address-space and data limits). Needs below 64 MB are not
// measured: every machine the viewer runs on gives that, and an allocation
// that fails there fails cheaply.
USHORT AffordPicture(uint64_t width, uint64_t height, uint64_t workingBytes);

// The bytes a decoding library may take for its own working memory on top of
// the picture block and the bitmap of width x height pels, by the same rule;
// 0 when not even those can be afforded.
uint64_t WorkingBudget(uint64_t width, uint64_t height);
