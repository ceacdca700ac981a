// GpiCharString: text in the current colour with a transparent background,
// its baseline at the current position, which then moves past the text.
#include <algorithm>

#include "graphics/colours.h"
#include "graphics/font.h"
#include "graphics/objects.h"
#include "graphics/raster.h"
#include "platform/gpi.h"

using namespace gfx;

LONG GpiCharString(HPS hps, LONG lCount, PCH pchString) {
  DrawTarget target;
  RGB rgb;
  // The order matters: target.space is read only once ResolveTarget has succeeded. A null string
  // is accepted when the count is 0.
  if (lCount < 0 || (lCount > 0 && !pchString) || !ResolveTarget(hps, &target) ||
      !LogicalColourRgb(target.space->colour, &rgb))
    return GPI_ERROR;
  Surface* surface = target.surface;
  const ULONG pel = PelValue(*surface, rgb);
  const BYTE pelBytes[3] = {BYTE(pel), BYTE(pel >> 8), BYTE(pel >> 16)};
  const RECTL& clip = target.clip;
  // The cell of the first character, in surface pels; rows from the top.
  const int64_t left = int64_t{target.space->position.x} + target.origin.x;
  // Row kFontAscent - 1 of a glyph lands on the baseline, and later rows fall below it.
  const int64_t top = int64_t{target.space->position.y} + target.origin.y + kFontAscent - 1;
  // Starts as the clip turned inside out, so the first pel set at (x, y) shrinks it to x..x+1,
  // y..y+1.
  RECTL written{clip.xRight, clip.yTop, clip.xLeft, clip.yBottom};
  for (LONG i = 0; i < lCount; ++i) {
    int64_t cellLeft = left + int64_t{i} * kFontAdvance;
    // Cells only move right, so nothing after this one can be visible; a cell left of the clip is
    // merely skipped.
    if (cellLeft >= clip.xRight) break;
    if (cellLeft + kFontAdvance <= clip.xLeft) continue;
    const BYTE* glyph = GlyphRows(static_cast<BYTE>(pchString[i]));
    for (LONG r = 0; r < kFontRows; ++r) {
      int64_t y = top - r;
      if (y < clip.yBottom || y >= clip.yTop || glyph[r] == 0) continue;
      BYTE* row = surface->Row(static_cast<LONG>(y));
      for (LONG c = 0; c < 5; ++c) {
        int64_t x = cellLeft + c;
        // Bit 7 is the leftmost column: a row of 0x88 sets columns 0 and 4.
        if (!(glyph[r] & (0x80 >> c)) || x < clip.xLeft || x >= clip.xRight) continue;
        BYTE* p = row + x * surface->pelBytes;
        for (LONG b = 0; b < surface->pelBytes; ++b) p[b] = pelBytes[b];
        written = RECTL{std::min<LONG>(written.xLeft, LONG(x)), std::min<LONG>(written.yBottom, LONG(y)),
                        std::max<LONG>(written.xRight, LONG(x + 1)),
                        std::max<LONG>(written.yTop, LONG(y + 1))};
      }
    }
  }
  // Still inverted when no pel was set, as for blank or fully clipped text.
  if (!IsEmpty(written)) NoteDrawn(target, written);
  // Advances by the full count even when the loop stopped at the clip's edge, held within 32 bits.
  target.space->position.x = static_cast<LONG>(
      std::clamp<int64_t>(int64_t{target.space->position.x} + int64_t{lCount} * kFontAdvance,
                          INT32_MIN, INT32_MAX));
  return GPI_OK;
}
