// Large zero-filled memory. Blocks of 2 MB or more are anonymous mappings of
// whole 2 MB pages, aligned to 2 MB, with transparent huge pages asked for,
// so that the first touch of a picture-sized block takes a few page faults
// instead of thousands; smaller blocks come from calloc. Either way every
// byte starts 0. Under AddressSanitizer the rest of the last page is
// poisoned, so that running past the block is still caught.
#pragma once

#include <cstddef>

namespace kernel {

// nullptr when memory runs out.
void* AllocateZeroed(size_t bytes);
// bytes is the size given to AllocateZeroed; nullptr is ignored.
void FreeZeroed(void* block, size_t bytes);

}  // namespace kernel
