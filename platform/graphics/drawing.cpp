// Filled rectangles, the current colour and position, and lines.
#include <algorithm>
#include <cstdlib>

#include "graphics/colours.h"
#include "graphics/objects.h"
#include "graphics/raster.h"
#include "platform/gpi.h"

using namespace gfx;

namespace {

// Fails for an index outside the default colour table, which lets callers refuse the call before
// drawing anything.
bool ColourPel(const Surface& surface, LONG colour, ULONG* pel) {
  RGB rgb;
  if (!LogicalColourRgb(colour, &rgb)) return false;
  *pel = PelValue(surface, rgb);
  return true;
}

// Does no bounds check, so the caller must have clipped x and y. An indexed surface takes one
// byte, any other the three low bytes of pel, lowest first.
void PutPel(Surface* surface, LONG x, LONG y, ULONG pel) {
  BYTE* p = surface->Row(y) + static_cast<size_t>(x) * surface->pelBytes;
  p[0] = static_cast<BYTE>(pel);
  if (!surface->Indexed()) {
    p[1] = static_cast<BYTE>(pel >> 8);
    p[2] = static_cast<BYTE>(pel >> 16);
  }
}

// The line from a to b, both ends included, in surface pels; returns the
// bounding rectangle of what it wrote.
RECTL DrawLine(Surface* surface, const RECTL& clip, POINTL a, POINTL b, ULONG pel) {
  const RECTL none{0, 0, 0, 0};
  // Straight lines and single points are filled as a rectangle. This also guarantees that steps is
  // above 0 in the division further down.
  if (a.x == b.x || a.y == b.y) {
    // The 1 added turns the inclusive end into the rectangle's exclusive edge: x from 2 to 5 gives
    // 2 to 6.
    RECTL span{std::min(a.x, b.x), std::min(a.y, b.y), AddCoordinates(std::max(a.x, b.x), 1),
               AddCoordinates(std::max(a.y, b.y), 1)};
    span = Intersect(span, clip);
    if (IsEmpty(span)) return none;
    FillPels(surface, span, pel);
    return span;
  }
  // Step along the longer axis; the other coordinate of step i is rounded
  // from the exact line. Only the steps inside the clip's range are taken.
  bool xMajor = std::llabs(int64_t{b.x} - a.x) >= std::llabs(int64_t{b.y} - a.y);
  int64_t major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
  int64_t minor0 = xMajor ? a.y : a.x, minor1 = xMajor ? b.y : b.x;
  int64_t lowMajor = xMajor ? clip.xLeft : clip.yBottom, highMajor = xMajor ? clip.xRight : clip.yTop;
  int64_t lowMinor = xMajor ? clip.yBottom : clip.xLeft, highMinor = xMajor ? clip.yTop : clip.xRight;
  int64_t steps = std::llabs(major1 - major0), rise = std::llabs(minor1 - minor0);
  int64_t majorDir = major1 > major0 ? 1 : -1, minorDir = minor1 > minor0 ? 1 : -1;
  // The step numbers at which the line enters and leaves the clip along its longer axis. Going
  // down from 10 with a clip of 0 to 8, first is 10 - 7 = 3 and last is 10 - 0 = 10, later cut to
  // the line's own length.
  int64_t first = majorDir > 0 ? lowMajor - major0 : major0 - (highMajor - 1);
  int64_t last = majorDir > 0 ? highMajor - 1 - major0 : major0 - lowMajor;
  first = std::max<int64_t>(first, 0);
  last = std::min(last, steps);
  // Starts inside out, so the first pel written sets all four edges; if none is written it stays
  // empty.
  RECTL written{clip.xRight, clip.yTop, clip.xLeft, clip.yBottom};
  for (int64_t i = first; i <= last; ++i) {
    int64_t major = major0 + i * majorDir;
    // The product needs more than 64 bits for lines across the whole range.
    __int128 rounded = (__int128{2} * i * rise + steps) / (__int128{2} * steps);
    // Adding steps before dividing by twice steps rounds to the nearest pel, with halves going
    // away from a. From (0,0) to (2,1), step 1 gives (2 + 2) / 4 = 1 and writes (1,1); drawn from
    // the other end, the same step writes (1,0).
    int64_t minor = minor0 + minorDir * static_cast<int64_t>(rounded);
    // Skips and does not stop, because the line may still enter the clip at a later step.
    if (minor < lowMinor || minor >= highMinor) continue;
    LONG x = static_cast<LONG>(xMajor ? major : minor), y = static_cast<LONG>(xMajor ? minor : major);
    PutPel(surface, x, y, pel);
    written = RECTL{std::min(written.xLeft, x), std::min(written.yBottom, y),
                    std::max(written.xRight, x + 1), std::max(written.yTop, y + 1)};
  }
  return IsEmpty(written) ? none : written;
}

}  // namespace

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  DrawTarget target;
  ULONG pel = 0;
  if (!prcl || !ResolveTarget(hps, &target) || !ColourPel(*target.surface, lColor, &pel))
    return FALSE;
  // The clip is in surface coordinates, so the rectangle is moved by the origin before the two are
  // intersected.
  RECTL area = Intersect(OffsetRect(*prcl, target.origin), target.clip);
  // A rectangle wholly clipped away is a success with nothing drawn.
  if (IsEmpty(area)) return TRUE;
  FillPels(target.surface, area, pel);
  NoteDrawn(target, area);
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  PresentationSpace* ps = Spaces().Find(hps);
  RGB rgb;
  if (!ps || !LogicalColourRgb(lColor, &rgb)) return FALSE;
  // Keeps the index and not a pel value; GpiLine converts it for the depth of the surface it draws
  // on.
  ps->colour = lColor;
  return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptl) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || !pptl) return FALSE;
  // Stored without the origin, which GpiLine adds at the time of drawing.
  ps->position = *pptl;
  return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || !pptl) return FALSE;
  *pptl = ps->position;
  return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptl) {
  DrawTarget target;
  ULONG pel = 0;
  if (!pptl || !ResolveTarget(hps, &target) ||
      !ColourPel(*target.surface, target.space->colour, &pel))
    return GPI_ERROR;
  POINTL from = OffsetPoint(target.space->position, target.origin);
  POINTL to = OffsetPoint(*pptl, target.origin);
  NoteDrawn(target, DrawLine(target.surface, target.clip, from, to, pel));
  // The end becomes the next start, even if clipping hid the whole line, so calls chain: GpiMove
  // to (0,0), then GpiLine to (5,0) and (5,5) draws two joined sides. A failed call leaves the
  // position where it was.
  target.space->position = *pptl;
  return GPI_OK;
}
