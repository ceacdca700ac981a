// The current huge block: its first selector, the selector shift, its size
// and a movable byte position with a stack of saved positions. Positions are
// byte offsets in the block and become addresses only when handed out.
#pragma once

#include "platform/types.h"

struct HugeStateRecord {
  SEL block;  // first selector, 0 when none
  USHORT shift;
  ULONG size;
  ULONG position;
  ULONG saved[8];
  USHORT depth;
};
extern HugeStateRecord HugeState;

// The address of byte offset of the current block (its end included);
// nullptr outside it.
BYTE* HugeAddress(ULONG offset);

// A new block of size bytes becomes the current block, its position at the
// start and its stack empty; 1 / 0.
USHORT AllocateCurrentBlock(ULONG size);
