#include "kernel/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kernel {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPage = 4096;

// Larger sizes could not be rounded up to whole pages with a huge page more.
constexpr size_t kLargest = SIZE_MAX - 2 * kHugePage;

bool Mapped(size_t bytes) { return kLargeBlocksMapped && bytes >= kHugePage; }

// The mapped length of a large block: whole small pages. The block starts on
// a huge-page boundary, so every whole 2 MB of it can be one huge page, and
// its tail takes small pages instead of a mostly unused huge one.
size_t MappedLength(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// Keeps calloc's blocks below 2 MB in the heap when they are freed. By
// default glibc maps blocks from 128 KB up (and, once such a block is freed,
// keeps the freed heap top only up to twice that size), so that a picture of
// a few hundred KB comes back as fresh pages each time, one page fault per
// 4 KB on its first touch; clearing heap memory that is already there costs
// far less. At most 4 MB of free heap is kept.
void KeepSmallBlocksInHeap() {
#if defined(__GLIBC__)
  static const bool done = [] {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHugePage));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHugePage));
    return true;
  }();
  (void)done;
#endif
}

}  // namespace

void* AllocateZeroed(size_t bytes) {
  if (bytes > kLargest) return nullptr;
  if (!Mapped(bytes)) {
    KeepSmallBlocksInHeap();
    return std::calloc(bytes, 1);
  }
  size_t length = MappedLength(bytes);
  // Map one huge page more than needed and trim both ends to the alignment.
  size_t span = length + kHugePage;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  uintptr_t raw = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t start = (raw + kHugePage - 1) / kHugePage * kHugePage;
  size_t head = start - raw;
  if (head != 0) munmap(mapped, head);
  if (span - head - length != 0) munmap(reinterpret_cast<void*>(start + length), span - head - length);
  void* block = reinterpret_cast<void*>(start);
  madvise(block, length, MADV_HUGEPAGE);  // a hint: without it the pages are small
  return block;
}

void FreeZeroed(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!Mapped(bytes)) {
    std::free(block);
    return;
  }
  munmap(block, MappedLength(bytes));
}

}  // namespace kernel
