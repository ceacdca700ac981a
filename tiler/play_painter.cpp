/*
 * Paints back to front, so later pictures cover earlier ones. A usable tile also changes the
 * board: its picture is given a place at the origin, where it stands once tiling ends.
 */
#include "drawing.h"
#include "painters.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "tiler_state.h"
#include "tiling.h"

namespace {

void DrawEmptyBackground(HPS hps, RECTL area) {
  const LONG width = area.xRight;
  const LONG height = area.yTop;
  WinFillRect(hps, &area, CLR_PALEGRAY);
  DrawSunkenFrame(hps, 4, 4, width - 4, height - 4);
  DrawRaisedFrame(hps, 6, 6, width - 6, height - 6);
  DrawEngravedLabel(hps, width / 2 - 48, height / 2 - 8);
}

// The tile's size when it can serve as the background: an emptied tile slot
// or a picture without pels counts as no tile.
bool UsableTile(LONG* w, LONG* h) {
  const SHORT tile = Tiler.board.tile;
  // The order matters: the slot test guards the index, since tile may be NoSlot (-1), and the size
  // must be read before it is compared.
  return SlotHoldsPicture(tile) && QueryBitmapSize(Tiler.board.slots[tile].bitmap, w, h) && *w > 0 &&
         *h > 0;
}

void DrawStackedPictures(HPS hps) {
  const ImageBoard& board = Tiler.board;
  // Runs from the back, entry count - 1, to the front, entry 0; with an empty board n starts at -1
  // and nothing is drawn.
  for (LONG n = board.count - 1; n >= 0; --n) {
    const SHORT s = static_cast<SHORT>(board.stack[n]);
    const ImageSlot& slot = board.slots[s];
    if (slot.bitmap == 0 || s == board.tile) continue;
    DrawPictureAt(hps, slot.bitmap, slot.place.xLeft, slot.place.yBottom);
  }
}

}  // namespace

void PaintPlay(HPS hps, HWND client) {
  RECTL area = {0, 0, 0, 0};
  WinQueryWindowRect(client, &area);
  LONG w = 0;
  LONG h = 0;
  if (UsableTile(&w, &h)) {
    DrawTiledBackground(hps, Tiler.board.slots[Tiler.board.tile].bitmap, w, h, area.xRight, area.yTop);
    Tiler.board.slots[Tiler.board.tile].place = RECTL{0, 0, w, h};
  } else {
    DrawEmptyBackground(hps, area);
  }
  ShowSystemPointer(SPTR_WAIT);
  DrawStackedPictures(hps);
  ShowSystemPointer(SPTR_ARROW);
}
