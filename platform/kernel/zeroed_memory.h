// Large zero-filled memory. Blocks of 2 MB or more are anonymous mappings
// aligned to 2 MB, with transparent huge pages asked for (the tail after the
// last whole 2 MB takes small pages),
// so that the first touch of a picture-sized block takes a few page faults
// instead of thousands; smaller blocks come from calloc. Either way every
// byte starts 0. Under AddressSanitizer every block comes from calloc, so
// that the sanitizer's allocator still watches each block's bounds, its use
// after release and its leaks.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PM_ADDRESS_SANITIZER 1
#endif
#endif

namespace kernel {

#if defined(PM_ADDRESS_SANITIZER)
inline constexpr bool kLargeBlocksMapped = false;
#else
inline constexpr bool kLargeBlocksMapped = true;
#endif

// nullptr when memory runs out.
void* AllocateZeroed(size_t bytes);
// bytes is the size given to AllocateZeroed; nullptr is ignored.
void FreeZeroed(void* block, size_t bytes);

}  // namespace kernel
