// Small drawing pieces the painters share: the calls that put pels on a
// presentation space, raised and sunken frames, the engraved label, the
// system pointers.
#pragma once

#include "platform/gpi.h"
#include "platform/types.h"

// The two calls through which the painters put pictures and pels on a
// presentation space, kept in one record so that a test can put counting
// versions in their place and see how many draws a paint takes.
struct DrawCalls {
  BOOL (*drawBitmap)(HPS, HBITMAP, PRECTL, PPOINTL, LONG, LONG, USHORT) = WinDrawBitmap;
  LONG (*bitBlt)(HPS, HPS, LONG, PPOINTL, LONG, ULONG) = GpiBitBlt;
};
extern DrawCalls Drawing;

// The whole of bitmap at its natural size, its lower-left corner at (x, y).
void DrawPictureAt(HPS hps, HBITMAP bitmap, LONG x, LONG y);
// The whole of bitmap stretched into rectangle.
void DrawPictureIn(HPS hps, HBITMAP bitmap, RECTL rectangle);
// The part of bitmap at its natural size, its lower-left corner at (x, y).
void DrawPartAt(HPS hps, HBITMAP bitmap, RECTL part, LONG x, LONG y);

void DrawRaisedFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top);
void DrawSunkenFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top);
// The program's name, light with a dark copy one pel up and left.
void DrawEngravedLabel(HPS hps, LONG x, LONG y);
// SPTR_WAIT or SPTR_ARROW on the desktop.
void ShowSystemPointer(SHORT pointer);
