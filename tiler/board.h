// The picture board: the 15-slot ring of clipboard copies, the stacking
// order, the gallery grid and the hit tests. Operates on Tiler.board.
#pragma once

#include "platform/types.h"

// Copies the clipboard bitmap h into slot nextSlot, to the back of the stack.
// The clipboard is open during the call. 1 when a copy was taken in; 0 when
// none could be made, and then the board is unchanged.
USHORT TakeClipboardBitmap(HAB anchorBlock, HBITMAP h);
// The picture in slot s leaves the board; nothing when the slot is empty.
void EmptySlot(SHORT s);
void DeleteSelected();
void RemoveFromStack(SHORT s);
// Moves s one step towards the front of the stacking order.
void BringForward(SHORT s);
void BringToFront(SHORT s);

// The lower-left corner of slot j's gallery cell.
POINTL CellOrigin(SHORT j);
SHORT GalleryHitTest(SHORT x, SHORT y);
SHORT StackHitTest(SHORT x, SHORT y);
bool PointInPlace(const RECTL& place, SHORT x, SHORT y);
RECTL InitialPlace(LONG w, LONG h);

// Fills the drag record for moving place inside the client rectangle.
void FillDragRecord(TRACKINFO* drag, const RECTL& place, const RECTL& client);
