/*
 * Keeps pictures in a ring of slots and, beside it, a stacking order of slot numbers whose entry 0
 * is the front. TakeClipboardBitmap fills slots in ring order and appends to the stack; EmptySlot
 * undoes both for one slot and lowers count to match. The hit tests read the same state: gallery
 * clicks go by fixed cells, clicks on the composition by each picture's place, front first.
 */
#include "board.h"

#include "display/memory_ps.h"
#include "gallery_grid.h"
#include "platform/win.h"
#include "thumbnail_store.h"
#include "tiler_state.h"

namespace {

bool ValidSlot(SHORT s) { return s >= 0 && s < BoardSlots; }

// The stack entry holding s, or count when s is not stacked.
USHORT StackIndexOf(SHORT s) {
  const ImageBoard& board = Tiler.board;
  USHORT i = 0;
  while (i < board.count && board.stack[i] != static_cast<USHORT>(s)) ++i;
  return i;
}

}  // namespace

USHORT TakeClipboardBitmap(HAB anchorBlock, HBITMAP h) {
  ImageBoard& board = Tiler.board;
  const SHORT k = static_cast<SHORT>(board.nextSlot);
  // Copy first: a failed copy must leave the slot and the stack as they were.
  const HBITMAP copy = CopyBitmap(anchorBlock, h);
  if (copy == 0) return 0;
  // Empty the slot before appending: with all 15 slots filled this lowers count to 14, so the new
  // entry goes to stack[14]; otherwise it would be written to stack[15].
  EmptySlot(k);
  board.slots[k].bitmap = copy;
  board.stack[board.count] = static_cast<USHORT>(k);
  ++board.count;
  board.nextSlot = static_cast<USHORT>(k + 1 == BoardSlots ? 0 : k + 1);
  return 1;
}

void EmptySlot(SHORT s) {
  if (!SlotHoldsPicture(s)) return;
  ImageBoard& board = Tiler.board;
  ImageSlot& slot = board.slots[s];
  RemoveFromStack(s);
  slot.place.xRight = 0;
  ForgetThumbnails(slot);
  ReleaseBitmap(slot.bitmap);
  slot.bitmap = 0;
  --board.count;
}

void DeleteSelected() {
  ImageBoard& board = Tiler.board;
  if (!SlotHoldsPicture(board.selected)) return;
  EmptySlot(board.selected);
  board.selected = NoSlot;
  board.previous = NoSlot;
}

void RemoveFromStack(SHORT s) {
  ImageBoard& board = Tiler.board;
  if (board.count == 0 || !ValidSlot(s)) return;
  // Closes the gap but leaves count to the caller: removing 4 from 4, 7, 2 gives 7, 2, 2, and
  // EmptySlot's decrement then drops the last 2. A slot that is not stacked moves nothing.
  for (USHORT i = StackIndexOf(s); i + 1 < board.count; ++i) board.stack[i] = board.stack[i + 1];
}

void BringForward(SHORT s) {
  ImageBoard& board = Tiler.board;
  if (!ValidSlot(s)) return;
  const USHORT i = StackIndexOf(s);
  if (i == 0 || i == board.count) return;
  board.stack[i] = board.stack[i - 1];
  board.stack[i - 1] = static_cast<USHORT>(s);
}

void BringToFront(SHORT s) {
  // count steps are enough from any depth; BringForward does nothing once s is at entry 0.
  for (USHORT n = Tiler.board.count; n > 0; --n) BringForward(s);
}

POINTL CellOrigin(SHORT j) {
  // Rows count from the top while y grows upwards: slot 7 is column 2, row 1, so its origin is
  // (336, 128).
  return POINTL{CellWidth * (j % GalleryColumns), CellHeight * (GalleryRows - 1 - j / GalleryColumns)};
}

SHORT GalleryHitTest(SHORT x, SHORT y) {
  for (SHORT j = 0; j < BoardSlots; ++j) {
    const POINTL o = CellOrigin(j);
    const RECTL hitBox = {o.x, o.y, o.x + ThumbnailWidth, o.y + ThumbnailHeight};
    if (PointInPlace(hitBox, x, y)) return PlaceIsSet(Tiler.board.slots[j].place) ? j : NoSlot;
  }
  return NoSlot;
}

SHORT StackHitTest(SHORT x, SHORT y) {
  const ImageBoard& board = Tiler.board;
  for (USHORT n = 0; n < board.count; ++n) {
    const SHORT s = static_cast<SHORT>(board.stack[n]);
    const RECTL& place = board.slots[s].place;
    // The tiled picture is passed over, so a click reaches another picture under the point, or
    // none.
    if (PlaceIsSet(place) && s != board.tile && PointInPlace(place, x, y)) return s;
  }
  return NoSlot;
}

bool PointInPlace(const RECTL& place, SHORT x, SHORT y) {
  const LONG px = x;
  const LONG py = y;
  return place.xLeft < px && px < place.xRight && place.yBottom < py && py < place.yTop;
}

RECTL InitialPlace(LONG w, LONG h) { return RECTL{16, 16, w + 16, h + 16}; }

void FillDragRecord(TRACKINFO* drag, const RECTL& place, const RECTL& client) {
  drag->cxBorder = 4;
  drag->cyBorder = 4;
  drag->cxGrid = 1;
  drag->cyGrid = 1;
  drag->cxKeyboard = 8;
  drag->cyKeyboard = 8;
  drag->rclTrack = place;
  WinSetRect(Tiler.anchorBlock, &drag->rclBoundary, 0, 0, static_cast<SHORT>(client.xRight),
             static_cast<SHORT>(client.yTop));
  drag->ptlMinTrackSize = POINTL{64, 64};
  drag->ptlMaxTrackSize = POINTL{0x7FFF, 0x7FFF};
  drag->fs = TF_MOVE | TF_SETPOINTERPOS;
}
