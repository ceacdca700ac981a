// Huge memory blocks with a movable byte position, whole-file reading and
// block writing.
#pragma once

#include "platform/types.h"

USHORT OpenForRead(PSZ path, HFILE* file);   // DosOpen's return code
USHORT OpenForWrite(PSZ path, HFILE* file);  // DosOpen's return code
USHORT CloseFile(HFILE file);                // DosClose's return code

// A new zero-filled block of size bytes, made the current block. 1 / 0.
USHORT AllocHuge(BYTE** start, ULONG size, ULONG* sizeOut);
// Reads size bytes (0: the whole file) from the file's position into a new
// current block. On failure the file is closed and nothing stays allocated.
USHORT ReadWholeFile(HFILE file, BYTE** start, ULONG size, ULONG* sizeOut);
// Writes size bytes from start, which lies in the current block. On failure
// the block is freed and the file closed.
USHORT WriteHuge(HFILE file, BYTE* start, ULONG size);
// Frees the current block, if there is one.
void FreeHuge();

// The current position, a byte offset in the current block: AdvanceHuge
// moves it by delta bytes and returns its address (the block's end
// included), nullptr while it lies outside the block. The stack keeps up to
// 8 positions.
BYTE* AdvanceHuge(LONG delta);
// 1 / 0: a ninth push or a pop of an empty stack is refused.
USHORT PushHugePosition();
USHORT PopHugePosition();
