/*
 * Fills the box first and draws the four edges over the fill; a sunken box differs only in having
 * the two edge colours swapped.
 */
#include "windows/bevel.h"

#include "platform/gpi.h"

namespace win {
namespace {

void Line(HPS hps, LONG colour, POINTL from, POINTL to) {
  GpiSetColor(hps, colour);
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

}  // namespace

void DrawBevelBox(HPS hps, const RECTL& box, bool sunken) {
  // Below 2 units, opposite edges would fall on the same line, so nothing is drawn.
  if (box.xRight - box.xLeft < 2 || box.yTop - box.yBottom < 2) return;
  RECTL fill = box;
  WinFillRect(hps, &fill, CLR_PALEGRAY);
  // A box from 0 to 10 has its edges at 0 and 9.
  const LONG l = box.xLeft, b = box.yBottom, r = box.xRight - 1, t = box.yTop - 1;
  const LONG light = sunken ? CLR_DARKGRAY : CLR_WHITE;
  const LONG dark = sunken ? CLR_WHITE : CLR_DARKGRAY;
  Line(hps, light, POINTL{l, b}, POINTL{l, t});
  Line(hps, light, POINTL{l, t}, POINTL{r, t});
  Line(hps, dark, POINTL{r, t}, POINTL{r, b});
  Line(hps, dark, POINTL{r, b}, POINTL{l, b});
}

}  // namespace win
