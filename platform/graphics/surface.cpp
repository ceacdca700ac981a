/*
 * Checks the requested size and depth, obtains zeroed pels and only then fills in the caller's
 * surface, so a false return leaves it untouched.
 */
#include "graphics/surface.h"

#include "graphics/colours.h"
#include "platform/bmp_file.h"

namespace gfx {

// No single surface may exceed 1 GiB of pels.
static constexpr size_t kMaxSurfaceBytes = size_t{1} << 30;

bool AllocateSurface(Surface* surface, LONG width, LONG height, USHORT bitCount) {
  if (width <= 0 || height <= 0) return false;
  if (!IsBitmapDepth(bitCount)) return false;
  LONG pelBytes = bitCount == 24 ? 3 : 1;
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * pelBytes;
  // Dividing back exposes a product that wrapped in size_t, which could otherwise slip under the
  // limit.
  if (bytes / static_cast<size_t>(height) / pelBytes != static_cast<size_t>(width) ||
      bytes > kMaxSurfaceBytes)
    return false;
  BYTE* pels = static_cast<BYTE*>(kernel::AllocateZeroed(bytes));
  if (!pels) return false;
  // The deleter carries the byte count that FreeZeroed needs.
  surface->pels = std::unique_ptr<BYTE[], PelsDeleter>(pels, PelsDeleter{bytes});
  surface->width = width;
  surface->height = height;
  surface->bitCount = bitCount;
  surface->pelBytes = pelBytes;
  const RGB* table = DefaultTable(bitCount);
  surface->table.assign(table, table + TableSize(bitCount));
  return true;
}

}  // namespace gfx
