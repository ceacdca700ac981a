/*
 * Paints the gallery in one of two ways: background, frames and cell contents in full, or, when
 * frameOnly is set, just the frames of the previous and the selected slot. Painting also writes
 * state, since it clears frameOnly and gives unplaced pictures their first place.
 */
#include "board.h"
#include "drawing.h"
#include "gallery_grid.h"
#include "painters.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "thumbnail_store.h"
#include "tiler_state.h"

namespace {

void DrawCellFrame(HPS hps, SHORT j, bool sunken) {
  const POINTL o = CellOrigin(j);
  const LONG left = o.x + FrameInset, bottom = o.y + FrameInset, right = o.x + FrameRight, top = o.y + FrameTop;
  if (sunken) DrawSunkenFrame(hps, left, bottom, right, top);
  else DrawRaisedFrame(hps, left, bottom, right, top);
}

void DrawSelectionFrames(HPS hps) {
  const ImageBoard& board = Tiler.board;
  if (board.previous != NoSlot) DrawCellFrame(hps, board.previous, false);
  // Drawn last so that the sunken frame wins when both name the same slot.
  if (board.selected != NoSlot) DrawCellFrame(hps, board.selected, true);
}

void DrawCellContent(HPS hps, SHORT j, POINTL origin) {
  ImageSlot& slot = Tiler.board.slots[j];
  const POINTL o = CellOrigin(j);
  LONG w = 0;
  LONG h = 0;
  if (slot.bitmap == 0 || !QueryBitmapSize(slot.bitmap, &w, &h)) {
    DrawEngravedLabel(hps, o.x + LabelX, o.y + LabelY);
    return;
  }
  // GalleryHitTest and StackHitTest pass over a picture without a place; one of 300 x 200 gets
  // {16, 16, 316, 216} here.
  if (!PlaceIsSet(slot.place)) slot.place = InitialPlace(w, h);
  DrawThumbnail(hps, slot, ThumbnailRect(static_cast<ULONG>(w), static_cast<ULONG>(h), o), origin);
}

}  // namespace

void PaintGallery(HPS hps, HWND client) {
  if (Tiler.frameOnly) {
    DrawSelectionFrames(hps);
    Tiler.frameOnly = 0;
    return;
  }
  RECTL area = {0, 0, 0, 0};
  WinQueryWindowRect(client, &area);
  WinFillRect(hps, &area, CLR_PALEGRAY);
  for (SHORT j = 0; j < BoardSlots; ++j) DrawCellFrame(hps, j, false);
  if (Tiler.board.selected != NoSlot) DrawCellFrame(hps, Tiler.board.selected, true);
  ShowSystemPointer(SPTR_WAIT);
  const POINTL origin = ScreenOrigin(client);
  for (SHORT j = 0; j < BoardSlots; ++j) DrawCellContent(hps, j, origin);
  ShowSystemPointer(SPTR_ARROW);
}
