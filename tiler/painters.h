// The two painters of the client area, chosen by the mode.
#pragma once

#include "platform/types.h"

// The gallery of thumbnails; only the two selection frames while frameOnly
// is 1, which it then clears.
void PaintGallery(HPS hps, HWND client);
// The composition: the tiled or the empty background, then the pictures in
// stacking order, the front one last.
void PaintPlay(HPS hps, HWND client);

// Where a w x h picture's thumbnail stands in the cell with origin cell:
// shrunk by the smallest whole factor that fits it in the thumbnail box,
// and centred there.
RECTL ThumbnailRect(ULONG w, ULONG h, POINTL cell);
// Width and height of a bitmap; false when it cannot be measured.
bool QueryBitmapSize(HBITMAP bitmap, LONG* w, LONG* h);
