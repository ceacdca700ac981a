/*
 * Fills and copies rectangles of pels, converting between indexed and 24-bit surfaces. Blit first
 * cuts the target area, then works out one source column for each target column and one source row
 * for each target row, trims both maps together with the area, and picks one conversion for the
 * whole copy before it writes a pel. Matched copies that shrink go to ShrinkBlit instead. FillPels
 * does no clipping of its own and expects a value in the form PelValue gives.
 */
#include "graphics/raster.h"

#include <algorithm>
#include <cstring>

#include "graphics/colours.h"
#include "graphics/shrink.h"

namespace gfx {

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
               std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
}

bool IsEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL Bounds(const Surface& surface) { return RECTL{0, 0, surface.width, surface.height}; }

ULONG PelValue(const Surface& surface, RGB rgb) {
  // Blue goes lowest, the order in which FillPels writes the bytes: red 0x12, green 0x34, blue
  // 0x56 gives 0x123456, stored as 0x56, 0x34, 0x12.
  if (!surface.Indexed())
    return ULONG{rgb.bBlue} | (ULONG{rgb.bGreen} << 8) | (ULONG{rgb.bRed} << 16);
  return NearestTableIndex(surface.table, rgb);
}

void FillPels(Surface* surface, const RECTL& rect, ULONG pel) {
  // An inverted rectangle would give a negative width, which would turn into a huge count below.
  if (IsEmpty(rect)) return;
  size_t count = static_cast<size_t>(rect.xRight - rect.xLeft);
  if (surface->Indexed() && count == 1) {  // a vertical line: one byte a row
    for (LONG y = rect.yBottom; y < rect.yTop; ++y) surface->Row(y)[rect.xLeft] = static_cast<BYTE>(pel);
    return;
  }
  for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
    BYTE* row = surface->Row(y) + static_cast<size_t>(rect.xLeft) * surface->pelBytes;
    if (surface->Indexed()) {
      std::memset(row, static_cast<int>(pel), count);
      continue;
    }
    for (size_t x = 0; x < count; ++x, row += 3) {
      row[0] = static_cast<BYTE>(pel);
      row[1] = static_cast<BYTE>(pel >> 8);
      row[2] = static_cast<BYTE>(pel >> 16);
    }
  }
}

namespace {

// Source position of each target position in [first, last) of a stretch of
// srcLength pels from srcStart onto dstLength pels from dstStart: the source
// pel under the centre of each target pel.
void MapPositions(LONG first, LONG last, LONG dstStart, int64_t dstLength, LONG srcStart,
                  int64_t srcLength, std::vector<LONG>* map) {
  map->resize(static_cast<size_t>(std::max<LONG>(0, last - first)));
  if (srcLength == dstLength) {  // the centre of target pel d lies on source pel d, shifted
    for (LONG d = first; d < last; ++d)
      (*map)[static_cast<size_t>(d - first)] = static_cast<LONG>(srcStart + (int64_t{d} - dstStart));
    return;
  }
  // d is at least dstStart here, as the area lies within the target rectangle, so the division
  // rounds down. Stretching 2 pels onto 4 gives offsets 2/8, 6/8, 10/8 and 14/8, that is 0, 0, 1,
  // 1.
  for (LONG d = first; d < last; ++d) {
    // Both lengths are below 2^32, so the product fits in 128 bits only.
    __int128 offset = (__int128{int64_t{d} - dstStart} * 2 + 1) * srcLength / (__int128{dstLength} * 2);
    (*map)[static_cast<size_t>(d - first)] = static_cast<LONG>(srcStart + static_cast<int64_t>(offset));
  }
}

// Narrows [first, last) so that every mapped position lies in [0, limit);
// the map is non-decreasing, so only its ends can fall outside.
void TrimToSource(LONG* first, LONG* last, std::vector<LONG>* map, LONG limit) {
  size_t begin = 0;
  size_t end = map->size();
  while (begin < end && (*map)[begin] < 0) ++begin;
  while (end > begin && (*map)[end - 1] >= limit) --end;
  // The tail goes first, while end still counts from the old front. With first 10, positions -1,
  // 0, 1, 2 and limit 2, begin is 1 and end 3, leaving 0, 1 for targets 11 up to 13, exclusive.
  map->erase(map->begin() + static_cast<std::ptrdiff_t>(end), map->end());
  map->erase(map->begin(), map->begin() + static_cast<std::ptrdiff_t>(begin));
  *last = *first + static_cast<LONG>(end);
  *first += static_cast<LONG>(begin);
}

// Copy also serves 24 bits to 24 bits and indexed pels whose values need no change, so those have
// no kind of their own.
enum class Kernel { Copy, IndexToIndex, IndexToRgb, RgbToIndex };

}  // namespace

RECTL Blit(Surface* dst, const RECTL& dstRect, const RECTL& clip, const Surface& src,
           const RECTL& srcRect, const RGB* sourceColours, ColourRule rule) {
  const RECTL none{0, 0, 0, 0};
  // Taken in 64 bits, since the difference of two LONG coordinates can exceed a LONG.
  int64_t dw = int64_t{dstRect.xRight} - dstRect.xLeft, dh = int64_t{dstRect.yTop} - dstRect.yBottom;
  int64_t sw = int64_t{srcRect.xRight} - srcRect.xLeft, sh = int64_t{srcRect.yTop} - srcRect.yBottom;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return none;
  RECTL area = Intersect(Intersect(dstRect, clip), Bounds(*dst));
  if (IsEmpty(area)) return none;
  // ShrinkBlit takes over even if just one axis shrinks; what goes on from here is matched copies
  // that keep or grow both sizes, and raw copies of any size.
  if (rule == ColourRule::Match && (dw < sw || dh < sh))
    return ShrinkBlit(dst, dstRect, area, src, srcRect, sourceColours);

  std::vector<LONG> cols, rows;
  MapPositions(area.xLeft, area.xRight, dstRect.xLeft, dw, srcRect.xLeft, sw, &cols);
  MapPositions(area.yBottom, area.yTop, dstRect.yBottom, dh, srcRect.yBottom, sh, &rows);
  TrimToSource(&area.xLeft, &area.xRight, &cols, src.width);
  TrimToSource(&area.yBottom, &area.yTop, &rows, src.height);
  // Trimming can leave nothing, and the calls of front and back below need at least one entry in
  // each map.
  if (IsEmpty(area)) return none;

  // Reading and writing the same surface: take the source part aside first
  // when what is read overlaps what is written.
  const Surface* from = &src;
  Surface aside;
  if (&src == dst) {
    // Both maps are non-decreasing, so their ends bound all that is read.
    RECTL read{cols.front(), rows.front(), cols.back() + 1, rows.back() + 1};
    if (!IsEmpty(Intersect(read, area))) {
      if (!AllocateSurface(&aside, read.xRight - read.xLeft, read.yTop - read.yBottom, src.bitCount))
        return none;
      aside.table = src.table;
      for (LONG y = 0; y < aside.height; ++y)
        std::memcpy(aside.Row(y), src.Row(read.yBottom + y) + read.xLeft * src.pelBytes,
                    aside.Stride());
      for (LONG& c : cols) c -= read.xLeft;
      for (LONG& r : rows) r -= read.yBottom;
      from = &aside;
    }
  }

  const RGB* colours = sourceColours ? sourceColours : src.table.data();
  Kernel kernel = Kernel::Copy;
  BYTE indexMap[256] = {};
  RGB rgbMap[256] = {};
  const BYTE* inverse = nullptr;
  if (from->Indexed() && dst->Indexed()) {
    bool same = rule == ColourRule::Raw ||
                (colours == src.table.data() && src.table.size() == dst->table.size() &&
                 std::memcmp(src.table.data(), dst->table.data(), src.table.size() * sizeof(RGB)) == 0);
    if (!same) {
      // Each table entry is matched once, not each pel, so sourceColours must hold as many entries
      // as TableSize gives for the source's depth.
      size_t n = TableSize(src.bitCount);
      bool identity = true;
      for (size_t i = 0; i < n; ++i) {
        indexMap[i] = NearestIndex(dst->table.data(), dst->table.size(), colours[i]);
        identity = identity && indexMap[i] == i;
      }
      // Tables that differ can still map every index to itself; then the plain copy does.
      if (!identity) kernel = Kernel::IndexToIndex;
    }
  } else if (from->Indexed()) {
    kernel = Kernel::IndexToRgb;
    for (size_t i = 0; i < TableSize(src.bitCount); ++i) rgbMap[i] = colours[i];
  } else if (dst->Indexed()) {
    kernel = Kernel::RgbToIndex;
    inverse = InverseTable(dst->table.data(), dst->table.size());
  }

  const size_t count = cols.size();
  // Asks about columns only: a copy stretched in height alone still moves each row as one run.
  const bool unstretched = sw == dw && cols.back() - cols.front() + 1 == static_cast<LONG>(count);
  for (LONG y = area.yBottom; y < area.yTop; ++y) {
    const BYTE* s = from->Row(rows[static_cast<size_t>(y - area.yBottom)]);
    BYTE* d = dst->Row(y) + static_cast<size_t>(area.xLeft) * dst->pelBytes;
    switch (kernel) {
      case Kernel::Copy:
        if (unstretched) {
          std::memmove(d, s + static_cast<size_t>(cols.front()) * from->pelBytes,
                       count * static_cast<size_t>(from->pelBytes));
        } else if (from->pelBytes == 1) {
          for (size_t x = 0; x < count; ++x) d[x] = s[cols[x]];
        } else {
          for (size_t x = 0; x < count; ++x, d += 3) std::memcpy(d, s + cols[x] * 3, 3);
        }
        break;
      case Kernel::IndexToIndex:
        for (size_t x = 0; x < count; ++x) d[x] = indexMap[s[cols[x]]];
        break;
      case Kernel::IndexToRgb:
        for (size_t x = 0; x < count; ++x, d += 3) {
          const RGB& c = rgbMap[s[cols[x]]];
          d[0] = c.bBlue;
          d[1] = c.bGreen;
          d[2] = c.bRed;
        }
        break;
      case Kernel::RgbToIndex:
        for (size_t x = 0; x < count; ++x) d[x] = inverse[InverseCell(s + cols[x] * 3)];
        break;
    }
  }
  return area;
}

}  // namespace gfx
