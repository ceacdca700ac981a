/*
 * Loads dropped files one by one into the board and repaints at most once, at the end.
 */
#include "drops.h"

#include "platform/gpi.h"
#include "platform/kernel.h"
#include "platform/win.h"

#include "board.h"
#include "readers/dropped_pictures.h"
#include "tiler_state.h"
#include "window.h"

void TakeDroppedPictures(USHORT count, ULONG drop) {
  bool taken = false;
  for (USHORT i = 0; i < count && Tiler.board.count < BoardSlots; ++i) {
    CHAR path[4096];
    if (PlatformQueryDropFile(drop, i, path, sizeof path) != NO_ERROR) continue;
    const HBITMAP picture = LoadDroppedPicture(Tiler.anchorBlock, path);
    if (picture == 0) continue;
    // The call stands left of || so that it still runs after an earlier success.
    taken = TakeClipboardBitmap(Tiler.anchorBlock, picture) || taken;
    // The board made its own copy, so the loaded bitmap is freed either way.
    GpiDeleteBitmap(picture);
  }
  if (taken) Repaint();
}
