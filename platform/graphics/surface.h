// A surface: the pels of a bitmap or of the screen. Every depth is kept one
// byte per pel (a colour table index) or three (blue, green, red), rows
// bottom-up without padding; packing into the platform's 1- and 4-bit row
// formats happens only when bits are set or queried.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "kernel/zeroed_memory.h"
#include "platform/types.h"

namespace gfx {

struct PelsDeleter {
  size_t bytes = 0;
  void operator()(BYTE* p) const { kernel::FreeZeroed(p, bytes); }
};

struct Surface {
  LONG width = 0;
  LONG height = 0;
  USHORT bitCount = 8;  // 1, 4, 8 or 24
  LONG pelBytes = 1;    // 1 for an index, 3 for blue, green, red
  std::unique_ptr<BYTE[], PelsDeleter> pels;
  std::vector<RGB> table;  // 2^bitCount entries; empty for 24 bits

  size_t Stride() const { return static_cast<size_t>(width) * pelBytes; }
  BYTE* Row(LONG y) { return pels.get() + static_cast<size_t>(y) * Stride(); }
  const BYTE* Row(LONG y) const { return pels.get() + static_cast<size_t>(y) * Stride(); }
  bool Indexed() const { return pelBytes == 1; }
};

// Makes a zero-filled surface of the depth with its default colour table.
// False when the size or depth is not supported or memory runs out.
bool AllocateSurface(Surface* surface, LONG width, LONG height, USHORT bitCount);

}  // namespace gfx
