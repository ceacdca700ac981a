// Huge memory: blocks of 64 KB segments, each segment named by a selector.
// A block is one contiguous zero-filled allocation rounded up to whole
// segments, so every offset of every segment lies inside it. The selector of
// segment s is the first selector + (s << kHugeShift). Selectors are handed
// out next-fit around the table, so a freed selector comes back only after
// the rest of the table has been used; one free slot follows every block, so
// stepping just past a block's end never lands in its neighbour.
#include <map>
#include <vector>

#include "kernel/zeroed_memory.h"
#include "platform/kernel.h"

namespace {

constexpr USHORT kHugeShift = 3;
constexpr size_t kSlots = 0x10000 >> kHugeShift;  // selectors 8, 16, ... 0xFFF8
constexpr ULONG kSegmentSize = 0x10000;

constexpr size_t kFree = 0;
constexpr size_t kGuard = ~size_t{0};

struct Block {
  BYTE* base;
  size_t segments;
};

struct HugeTable {
  // slot index -> first slot of the block owning it, kFree or kGuard.
  std::vector<size_t> owner = std::vector<size_t>(kSlots, kFree);
  std::map<size_t, Block> blocks;  // first slot -> block
  std::map<const BYTE*, size_t> byAddress;  // base -> first slot
  size_t cursor = 1;
};

HugeTable& Table() {
  static HugeTable table;
  return table;
}

SEL SelectorOfSlot(size_t slot) { return static_cast<SEL>(slot << kHugeShift); }

// First slot of a free run of count slots, searched from the cursor to the
// end of the table, then from its start; 0 when there is none.
size_t FindFreeRun(const HugeTable& t, size_t count) {
  for (size_t begin : {t.cursor, size_t{1}}) {
    size_t run = 0;
    for (size_t slot = begin; slot < kSlots; ++slot) {
      run = t.owner[slot] == kFree ? run + 1 : 0;
      if (run == count) return slot + 1 - count;
    }
  }
  return 0;
}

}  // namespace

USHORT DosAllocHuge(USHORT cSegs, USHORT cbPartialSeg, PSEL psel, USHORT /*cMaxSegs*/,
                    USHORT /*fsAlloc*/) {
  if (psel == nullptr) return ERROR_INVALID_PARAMETER;
  if (cSegs == 0 && cbPartialSeg == 0) return ERROR_INVALID_PARAMETER;
  HugeTable& t = Table();
  size_t segments = static_cast<size_t>(cSegs) + (cbPartialSeg != 0 ? 1 : 0);
  size_t first = FindFreeRun(t, segments + 1);  // the block and its free guard slot
  if (first == 0) return ERROR_NOT_ENOUGH_MEMORY;
  BYTE* base = static_cast<BYTE*>(kernel::AllocateZeroed(segments * kSegmentSize));
  if (base == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  for (size_t s = 0; s < segments; ++s) t.owner[first + s] = first;
  t.owner[first + segments] = kGuard;
  t.blocks[first] = Block{base, segments};
  t.byAddress[base] = first;
  t.cursor = first + segments + 1;
  if (t.cursor >= kSlots) t.cursor = 1;
  *psel = SelectorOfSlot(first);
  return NO_ERROR;
}

USHORT DosGetHugeShift(PUSHORT pusShiftCount) {
  if (pusShiftCount == nullptr) return ERROR_INVALID_PARAMETER;
  *pusShiftCount = kHugeShift;
  return NO_ERROR;
}

USHORT DosFreeSeg(SEL sel) {
  HugeTable& t = Table();
  size_t slot = sel >> kHugeShift;
  auto it = t.blocks.find(slot);
  if ((sel & ((1u << kHugeShift) - 1)) != 0 || it == t.blocks.end()) return ERROR_ACCESS_DENIED;
  for (size_t s = 0; s <= it->second.segments; ++s) t.owner[slot + s] = kFree;
  t.byAddress.erase(it->second.base);
  kernel::FreeZeroed(it->second.base, it->second.segments * kSegmentSize);
  t.blocks.erase(it);
  return NO_ERROR;
}

PVOID MAKEP(SEL sel, USHORT off) {
  HugeTable& t = Table();
  size_t slot = sel >> kHugeShift;
  if ((sel & ((1u << kHugeShift) - 1)) != 0 || slot >= kSlots || t.owner[slot] == kFree ||
      t.owner[slot] == kGuard)
    return nullptr;
  const Block& block = t.blocks.at(t.owner[slot]);
  return block.base + (slot - t.owner[slot]) * kSegmentSize + off;
}

namespace {

// The block holding p and its first slot; false when p lies in no block.
bool FindBlock(const void* p, size_t* first, const Block** block) {
  HugeTable& t = Table();
  const BYTE* b = static_cast<const BYTE*>(p);
  auto it = t.byAddress.upper_bound(b);
  if (it == t.byAddress.begin()) return false;
  --it;
  const Block& candidate = t.blocks.at(it->second);
  if (b >= candidate.base + candidate.segments * kSegmentSize) return false;
  *first = it->second;
  *block = &candidate;
  return true;
}

}  // namespace

SEL SELECTOROF(const void* p) {
  size_t first;
  const Block* block;
  if (!FindBlock(p, &first, &block)) return 0;
  size_t segment = static_cast<size_t>(static_cast<const BYTE*>(p) - block->base) / kSegmentSize;
  return SelectorOfSlot(first + segment);
}

USHORT OFFSETOF(const void* p) {
  size_t first;
  const Block* block;
  if (!FindBlock(p, &first, &block)) return 0;
  return static_cast<USHORT>((static_cast<const BYTE*>(p) - block->base) % kSegmentSize);
}
