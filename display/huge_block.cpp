// The current huge block: allocation, release and the movable position.
#include <cassert>

#include "display/huge.h"
#include "huge_state.h"
#include "platform/kernel.h"

// Keeps one current huge block and turns byte offsets in it into selector addresses.
// AllocateCurrentBlock fills the shared HugeState, and HugeAddress works from its block, shift and
// size. AdvanceHuge, push and pop change only the position and its stack.
HugeStateRecord HugeState;

namespace {
constexpr ULONG kSegment = 0x10000;
}

BYTE* HugeAddress(ULONG offset) {
  if (HugeState.block == 0 || offset > HugeState.size) return nullptr;
  // Worked out from the last byte: a size of 0x10000 has one segment, so its end must not be
  // looked up through a second selector.
  if (offset == HugeState.size) return HugeAddress(offset - 1) + 1;  // just past the end
  // With shift 3, offset 0x2A000 gives block + 16 and 0xA000 within that segment.
  SEL sel = static_cast<SEL>(HugeState.block + ((offset / kSegment) << HugeState.shift));
  return static_cast<BYTE*>(MAKEP(sel, static_cast<USHORT>(offset % kSegment)));
}

USHORT AllocateCurrentBlock(ULONG size) {
  SEL sel;
  if (DosAllocHuge(static_cast<USHORT>(size / kSegment), static_cast<USHORT>(size % kSegment), &sel, 0, 0) !=
      NO_ERROR)
    return 0;
  USHORT shift;
  if (DosGetHugeShift(&shift) != NO_ERROR) {
    DosFreeSeg(sel);
    return 0;
  }
  HugeState.block = sel;
  HugeState.shift = shift;
  HugeState.size = size;
  HugeState.position = 0;
  HugeState.depth = 0;
  return 1;
}

USHORT AllocHuge(BYTE** start, ULONG size, ULONG* sizeOut) {
  if (AllocateCurrentBlock(size) == 0) return 0;
  *start = HugeAddress(0);
  *sizeOut = size;
  return 1;
}

void FreeHuge() {
  if (HugeState.block == 0) return;
  DosFreeSeg(HugeState.block);
  HugeState.block = 0;
}

BYTE* AdvanceHuge(LONG delta) {
  // A negative delta works by unsigned wraparound. The position moves even when the result is
  // nullptr, so an opposite move brings it back.
  HugeState.position += static_cast<ULONG>(delta);
  return HugeAddress(HugeState.position);
}

USHORT PushHugePosition() {
  assert(HugeState.depth < 8 && "ninth saved position");
  if (HugeState.depth >= 8) return 0;
  HugeState.saved[HugeState.depth++] = HugeState.position;
  return 1;
}

USHORT PopHugePosition() {
  assert(HugeState.depth > 0 && "pop of an empty position stack");
  if (HugeState.depth == 0) return 0;
  HugeState.position = HugeState.saved[--HugeState.depth];
  return 1;
}
