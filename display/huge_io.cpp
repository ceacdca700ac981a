// Whole-file reading into a new huge block and writing from the current one,
// segment by segment: two 32768-byte calls per whole 64 KB segment, one call
// for the rest.
#include "display/huge.h"
#include "huge_state.h"
#include "platform/kernel.h"

namespace {

constexpr ULONG kSegment = 0x10000;
constexpr USHORT kHalf = 0x8000;

BYTE* SegmentAddress(SEL first, ULONG segment, USHORT offset) {
  return static_cast<BYTE*>(MAKEP(static_cast<SEL>(first + (segment << HugeState.shift)), offset));
}

// One read of exactly count bytes; 1 / 0.
USHORT ReadExactly(HFILE file, BYTE* to, USHORT count) {
  USHORT got = 0;
  return to != nullptr && DosRead(file, to, count, &got) == NO_ERROR && got == count;
}

USHORT WriteExactly(HFILE file, const BYTE* from, USHORT count) {
  USHORT put = 0;
  return from != nullptr && DosWrite(file, from, count, &put) == NO_ERROR && put == count;
}

USHORT FailAndClose(HFILE file) {
  FreeHuge();
  DosClose(file);
  return 0;
}

}  // namespace

USHORT ReadWholeFile(HFILE file, BYTE** start, ULONG size, ULONG* sizeOut) {
  if (size == 0) {
    FILESTATUS status;
    if (DosQFileInfo(file, 1, &status, sizeof status) != NO_ERROR) {
      DosClose(file);
      return 0;
    }
    size = status.cbFile;
  }
  if (AllocateCurrentBlock(size) == 0) {
    DosClose(file);
    return 0;
  }
  SEL first = HugeState.block;
  *start = HugeAddress(0);
  *sizeOut = size;
  ULONG whole = size / kSegment;
  for (ULONG s = 0; s < whole; ++s)
    if (!ReadExactly(file, SegmentAddress(first, s, 0), kHalf) ||
        !ReadExactly(file, SegmentAddress(first, s, kHalf), kHalf))
      return FailAndClose(file);
  USHORT rest = static_cast<USHORT>(size % kSegment);
  if (rest != 0 && !ReadExactly(file, SegmentAddress(first, whole, 0), rest)) return FailAndClose(file);
  return 1;
}

// start must lie in the current block and the size bytes from it must too;
// anything else fails like a failed write.
USHORT WriteHuge(HFILE file, BYTE* start, ULONG size) {
  SEL sel = SELECTOROF(start);
  USHORT o = OFFSETOF(start);
  ULONG mask = (1u << HugeState.shift) - 1;
  if (HugeState.block == 0 || sel < HugeState.block || ((sel - HugeState.block) & mask) != 0)
    return FailAndClose(file);
  ULONG begin = (static_cast<ULONG>(sel - HugeState.block) >> HugeState.shift) * kSegment + o;
  if (begin > HugeState.size || size > HugeState.size - begin) return FailAndClose(file);

  ULONG end = o + size;
  ULONG n = end / kSegment;
  ULONG r = end % kSegment;
  if (o != 0 && n == 0) r = size;
  for (ULONG s = 0; s <= n; ++s) {
    if (s < n && o == 0) {
      if (!WriteExactly(file, SegmentAddress(sel, s, 0), kHalf) ||
          !WriteExactly(file, SegmentAddress(sel, s, kHalf), kHalf))
        return FailAndClose(file);
    } else if (s < n) {
      if (!WriteExactly(file, SegmentAddress(sel, s, o), static_cast<USHORT>(kSegment - o)))
        return FailAndClose(file);
    } else if (r != 0 && !WriteExactly(file, SegmentAddress(sel, s, o), static_cast<USHORT>(r))) {
      return FailAndClose(file);
    }
    o = 0;
  }
  return 1;
}
