// Copying pels between spaces (GpiBitBlt) and drawing bitmaps (WinDrawBitmap).
#include "graphics/colours.h"
#include "graphics/objects.h"
#include "graphics/raster.h"
#include "graphics/screen_surface.h"
#include "platform/gpi.h"

using namespace gfx;

namespace {

// The surface a space reads from: its bitmap, or the screen as it shows.
bool ResolveSource(HPS hps, const Surface** surface, POINTL* origin, BitmapObject** bitmap) {
  DrawTarget source;
  if (!ResolveTarget(hps, &source)) return false;
  *surface = source.surface;
  *origin = source.origin;
  *bitmap = source.screen ? nullptr : Bitmaps().Find(source.space->bitmap);
  return true;
}

}  // namespace

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG) {
  if (lRop != ROP_SRCCOPY || (lCount != 3 && lCount != 4) || !aptlPoints) return GPI_ERROR;
  DrawTarget target;
  const Surface* source = nullptr;
  POINTL sourceOrigin{0, 0};
  BitmapObject* sourceBitmap = nullptr;
  if (!ResolveTarget(hpsTarget, &target) ||
      !ResolveSource(hpsSource, &source, &sourceOrigin, &sourceBitmap))
    return GPI_ERROR;

  RECTL dst{aptlPoints[0].x, aptlPoints[0].y, aptlPoints[1].x, aptlPoints[1].y};
  RECTL src{aptlPoints[2].x, aptlPoints[2].y, 0, 0};
  if (lCount == 4) {
    src.xRight = aptlPoints[3].x;
    src.yTop = aptlPoints[3].y;
  } else {
    src.xRight = AddCoordinates(src.xLeft, int64_t{dst.xRight} - dst.xLeft);
    src.yTop = AddCoordinates(src.yBottom, int64_t{dst.yTop} - dst.yBottom);
  }

  // Between two bitmaps of one depth the pels and the colour table travel
  // unchanged, so that a copy looks like its source.
  bool raw = !target.screen && sourceBitmap && source->bitCount == target.surface->bitCount;
  RECTL written = Blit(target.surface, OffsetRect(dst, target.origin), target.clip, *source,
                       OffsetRect(src, sourceOrigin), nullptr,
                       raw ? ColourRule::Raw : ColourRule::Match);
  if (raw && source != target.surface && !IsEmpty(written)) target.surface->table = source->table;
  NoteDrawn(target, written);
  return GPI_OK;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                   LONG clrBack, USHORT fs) {
  DrawTarget target;
  BitmapObject* bitmap = Bitmaps().Find(hbm);
  if (!bitmap || !pptlDst || !ResolveTarget(hpsDst, &target)) return FALSE;
  const Surface& source = bitmap->surface;
  RECTL src = pwrcSrc ? *pwrcSrc : Bounds(source);
  RECTL dst;
  if (fs & DBM_STRETCH) {
    dst = *reinterpret_cast<const RECTL*>(pptlDst);
  } else {
    dst = RECTL{pptlDst->x, pptlDst->y, AddCoordinates(pptlDst->x, int64_t{src.xRight} - src.xLeft),
                AddCoordinates(pptlDst->y, int64_t{src.yTop} - src.yBottom)};
  }
  // One-bit pictures show their 1 pels in the foreground colour and their
  // 0 pels in the background colour.
  RGB twoColours[2] = {{0, 0, 0}, {255, 255, 255}};
  const RGB* colours = nullptr;
  if (source.bitCount == 1) {
    if (!LogicalColourRgb(clrBack, &twoColours[0]) || !LogicalColourRgb(clrFore, &twoColours[1]))
      return FALSE;
    colours = twoColours;
  }
  RECTL written = Blit(target.surface, OffsetRect(dst, target.origin), target.clip, source, src,
                       colours, ColourRule::Match);
  NoteDrawn(target, written);
  return TRUE;
}
