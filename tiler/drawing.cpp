/*
 * Draws bitmaps, one-pel frames and the engraved label for the painters. Bitmaps go out through
 * the replaceable pointers in Drawing, while lines and text call Gpi directly. Raised and sunken
 * frames are one routine with its two colours swapped.
 */
#include "drawing.h"

#include "platform/gpi.h"
#include "platform/win.h"

namespace {

// Bottom and right edges in the first colour, top and left in the second.
void DrawFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top, LONG first, LONG second) {
  POINTL p = {left, bottom};
  GpiSetColor(hps, first);
  GpiMove(hps, &p);
  p = {right, bottom};
  GpiLine(hps, &p);
  p = {right, top};
  GpiLine(hps, &p);
  // The colour change leaves the current position at the top right corner, so the next line starts
  // there.
  GpiSetColor(hps, second);
  p = {left, top};
  GpiLine(hps, &p);
  p = {left, bottom};
  GpiLine(hps, &p);
}

void DrawLabelAt(HPS hps, LONG x, LONG y) {
  static CHAR label[] = "ZIRERARE";
  POINTL p = {x, y};
  GpiMove(hps, &p);
  GpiCharString(hps, 8, label);
}

}  // namespace

DrawCalls Drawing;

void DrawPictureAt(HPS hps, HBITMAP bitmap, LONG x, LONG y) {
  POINTL corner = {x, y};
  Drawing.drawBitmap(hps, bitmap, nullptr, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
}

void DrawPictureIn(HPS hps, HBITMAP bitmap, RECTL rectangle) {
  // With DBM_STRETCH the destination pointer is read as a whole RECTL, not one point, hence the
  // cast.
  Drawing.drawBitmap(hps, bitmap, nullptr, reinterpret_cast<PPOINTL>(&rectangle), CLR_WHITE, CLR_BLACK,
                     DBM_STRETCH);
}

void DrawPartAt(HPS hps, HBITMAP bitmap, RECTL part, LONG x, LONG y) {
  POINTL corner = {x, y};
  Drawing.drawBitmap(hps, bitmap, &part, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
}

void DrawRaisedFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top) {
  DrawFrame(hps, left, bottom, right, top, CLR_DARKGRAY, CLR_WHITE);
}

void DrawSunkenFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top) {
  DrawFrame(hps, left, bottom, right, top, CLR_WHITE, CLR_DARKGRAY);
}

void DrawEngravedLabel(HPS hps, LONG x, LONG y) {
  GpiSetColor(hps, CLR_WHITE);
  DrawLabelAt(hps, x, y);
  // The dark copy goes second so that it covers the white one where they overlap.
  GpiSetColor(hps, CLR_DARKGRAY);
  DrawLabelAt(hps, x - 1, y + 1);
}

void ShowSystemPointer(SHORT pointer) {
  // FALSE asks for the shared system pointer rather than a copy, so there is nothing to destroy.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE));
}
