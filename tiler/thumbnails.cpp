/*
 * Fits a picture into a 160 x 120 area by dividing both sides by one whole number and centring the
 * result: 320 x 200 gives divisor 2, 160 x 100, and a bottom padding of 10.
 */
#include "painters.h"

#include "platform/gpi.h"

RECTL ThumbnailRect(ULONG w, ULONG h, POINTL cell) {
  ULONG d = 1;
  while (d <= 16 && (w / d > 160 || h / d > 120)) ++d;
  const LONG tw = static_cast<LONG>(w / d);
  const LONG th = static_cast<LONG>(h / d);
  const LONG padX = tw < 160 ? (160 - tw) / 2 : 0;
  const LONG padY = th < 120 ? (120 - th) / 2 : 0;
  const LONG left = cell.x + 4 + padX;
  const LONG bottom = cell.y + 4 + padY;
  return RECTL{left, bottom, left + tw, bottom + th};
}

bool QueryBitmapSize(HBITMAP bitmap, LONG* w, LONG* h) {
  BITMAPINFOHEADER header = {};
  header.cbFix = sizeof header;
  // On failure w and h keep the caller's values.
  if (!GpiQueryBitmapParameters(bitmap, &header)) return false;
  *w = header.cx;
  *h = header.cy;
  return true;
}
