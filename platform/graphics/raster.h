// Pel operations on surfaces: filling, copying and stretching rectangles with
// colour matching. Rectangles are in surface pels, exclusive right and top.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/surface.h"

namespace gfx {

// a + b held to the range of LONG, for coordinates the caller chose freely.
inline LONG AddCoordinates(int64_t a, int64_t b) {
  return static_cast<LONG>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
inline POINTL OffsetPoint(POINTL p, POINTL by) {
  return POINTL{AddCoordinates(p.x, by.x), AddCoordinates(p.y, by.y)};
}
inline RECTL OffsetRect(const RECTL& r, POINTL by) {
  return RECTL{AddCoordinates(r.xLeft, by.x), AddCoordinates(r.yBottom, by.y),
               AddCoordinates(r.xRight, by.x), AddCoordinates(r.yTop, by.y)};
}

// Intersection of two rectangles; empty ones come out with right <= left or
// top <= bottom.
RECTL Intersect(const RECTL& a, const RECTL& b);
bool IsEmpty(const RECTL& r);
RECTL Bounds(const Surface& surface);

// The pel value of rgb on the surface: the nearest entry of its table, or
// the colour itself for 24 bits (in the first three bytes).
ULONG PelValue(const Surface& surface, RGB rgb);

// Fills rect (already clipped to the surface) with a pel value.
void FillPels(Surface* surface, const RECTL& rect, ULONG pel);

// How source pels become target pels.
enum class ColourRule {
  Match,  // each source colour takes the nearest colour of the target
  Raw,    // same depth: the values are copied unchanged
};

// Copies srcRect of src onto dstRect of dst, stretching (nearest neighbour)
// when the sizes differ; a matched copy that shrinks averages instead (see
// shrink.h), while a raw one keeps taking single pels, whose values travel
// unchanged. Writes only pels inside clip (which lies within
// dst), reading only pels inside src. sourceColours interprets indexed
// source pels (nullptr: the source's table). src may be dst, with any
// overlap. Returns the rectangle of dst written.
RECTL Blit(Surface* dst, const RECTL& dstRect, const RECTL& clip, const Surface& src,
           const RECTL& srcRect, const RGB* sourceColours, ColourRule rule);

}  // namespace gfx
