#include <algorithm>

#include "gallery_grid.h"
#include "painters.h"
#include "platform/gpi.h"

RECTL ThumbnailRect(ULONG w, ULONG h, POINTL cell) {
  // The smallest whole factor d that brings w div d within the box's width
  // and h div d within its height: w div d <= W exactly when d > w div (W + 1).
  // A side that the factor takes below one pel keeps one, so that a picture
  // in a slot always shows (a 32767 x 40 strip is 160 x 1, not 160 x 0).
  const ULONG d = std::max(w / (ThumbnailWidth + 1), h / (ThumbnailHeight + 1)) + 1;
  const LONG tw = w == 0 ? 0 : std::max<LONG>(static_cast<LONG>(w / d), 1);
  const LONG th = h == 0 ? 0 : std::max<LONG>(static_cast<LONG>(h / d), 1);
  const LONG padX = tw < ThumbnailWidth ? (ThumbnailWidth - tw) / 2 : 0;
  const LONG padY = th < ThumbnailHeight ? (ThumbnailHeight - th) / 2 : 0;
  const LONG left = cell.x + ThumbnailInset + padX;
  const LONG bottom = cell.y + ThumbnailInset + padY;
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
