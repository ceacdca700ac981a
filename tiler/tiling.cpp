#include "tiling.h"

#include <algorithm>

#include "display/memory_ps.h"
#include "drawing.h"
#include "platform/gpi.h"
#include "tiler_state.h"

namespace {

// One draw per tile position; used when no memory bitmap can be made.
void DrawEachTile(HPS hps, HBITMAP tile, LONG w, LONG h, LONG width, LONG height) {
  for (LONG y = 0; y < height; y += h)
    for (LONG x = 0; x < width; x += w) DrawPictureAt(hps, tile, x, y);
}

// Copies (0, 0)-(cx, cy) of hps to (x, y) within the same space.
void CopyWithin(HPS hps, LONG x, LONG y, LONG cx, LONG cy) {
  POINTL points[3] = {{x, y}, {x + cx, y + cy}, {0, 0}};
  Drawing.bitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
}

// Tiles a bitmap of width x height: one tile at the origin, then the drawn
// strip doubled to the right until the row is full, then the drawn rows
// doubled upwards. Every copy reads pels already final, and the tiles are
// cut at the same edges as when each one is drawn on its own.
void TileByDoubling(HPS memory, HBITMAP tile, LONG w, LONG h, LONG width, LONG height) {
  DrawPictureAt(memory, tile, 0, 0);
  const LONG rowHeight = std::min(h, height);
  for (LONG drawn = w; drawn < width; drawn *= 2)
    CopyWithin(memory, drawn, 0, std::min(drawn, width - drawn), rowHeight);
  for (LONG drawn = h; drawn < height; drawn *= 2)
    CopyWithin(memory, 0, drawn, width, std::min(drawn, height - drawn));
}

}  // namespace

void DrawTiledBackground(HPS hps, HBITMAP tile, LONG w, LONG h, LONG width, LONG height) {
  if (width <= 0 || height <= 0) return;
  LibraryAnchorBlock = Tiler.anchorBlock;
  HDC dc = 0;
  HPS memory = 0;
  if (!OpenMemoryPS(&dc, &memory)) {
    DrawEachTile(hps, tile, w, h, width, height);
    return;
  }
  BITMAPINFOHEADER header = {sizeof header, static_cast<USHORT>(width), static_cast<USHORT>(height), 1, 8};
  const HBITMAP canvas = GpiCreateBitmap(memory, &header, 0, nullptr, nullptr);
  if (canvas == 0 || GpiSetBitmap(memory, canvas) == HBM_ERROR) {
    CloseMemoryPS(canvas, memory, dc);
    DrawEachTile(hps, tile, w, h, width, height);
    return;
  }
  TileByDoubling(memory, tile, w, h, width, height);
  POINTL points[3] = {{0, 0}, {width, height}, {0, 0}};
  Drawing.bitBlt(hps, memory, 3, points, ROP_SRCCOPY, BBO_IGNORE);
  CloseMemoryPS(canvas, memory, dc);
}
