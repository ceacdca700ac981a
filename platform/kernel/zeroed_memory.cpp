#include "kernel/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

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

}  // namespace

void* AllocateZeroed(size_t bytes) {
  if (bytes > kLargest) return nullptr;
  if (!Mapped(bytes)) return std::calloc(bytes, 1);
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
