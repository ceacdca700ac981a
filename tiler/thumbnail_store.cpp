/*
 * Keeps shrunken copies of a slot's picture so that a later paint can copy pels instead of
 * stretching again. DrawThumbnail chooses the copy by the target's screen position modulo
 * StretchDitherSide, makes it when it is absent or of another size, and draws the picture directly
 * when none can be made. The copies are not checked against the slot's bitmap, so ForgetThumbnails
 * must run when that changes.
 */
#include "thumbnail_store.h"

#include "display/memory_ps.h"
#include "drawing.h"
#include "platform/gpi.h"
#include "platform/win.h"

namespace {

// The picture shrunk to w x h at phase in a bitmap of its own; none when the
// bitmap cannot be had.
Thumbnail MakeThumbnail(HBITMAP picture, LONG w, LONG h, POINTL phase) {
  Thumbnail made;
  HDC dc = 0;
  HPS memory = 0;
  LibraryAnchorBlock = Tiler.anchorBlock;
  if (w <= 0 || h <= 0 || !OpenMemoryPS(&dc, &memory)) return made;
  // The margin at the left and bottom puts the picture at the same dither phase as on the screen:
  // a 160 x 120 thumbnail at phase (1, 0) gets a bitmap of 161 x 120.
  BITMAPINFOHEADER header = {sizeof header, static_cast<USHORT>(phase.x + w), static_cast<USHORT>(phase.y + h), 1, 8};
  const HBITMAP bitmap = GpiCreateBitmap(memory, &header, 0, nullptr, nullptr);
  RECTL into = {phase.x, phase.y, phase.x + w, phase.y + h};
  if (bitmap != 0 && GpiSetBitmap(memory, bitmap) != HBM_ERROR &&
      WinDrawBitmap(memory, picture, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE, CLR_BLACK, DBM_STRETCH)) {
    made = Thumbnail{bitmap, w, h};
  } else if (bitmap != 0) {
    // A bitmap still selected in a presentation space cannot be deleted.
    GpiSetBitmap(memory, 0);
    GpiDeleteBitmap(bitmap);
  }
  CloseMemoryPS(0, memory, dc);  // deselects the thumbnail, which is kept
  return made;
}

void Forget(Thumbnail& thumbnail) {
  if (thumbnail.bitmap != 0) GpiDeleteBitmap(thumbnail.bitmap);
  thumbnail = Thumbnail{};
}

}  // namespace

void DrawThumbnail(HPS hps, ImageSlot& slot, const RECTL& rectangle, POINTL origin) {
  const LONG w = rectangle.xRight - rectangle.xLeft;
  const LONG h = rectangle.yTop - rectangle.yBottom;
  // The mask equals a modulo only while the side is a power of two; with a side of 8, a position
  // of -3 still gets phase 5.
  const POINTL phase = {(origin.x + rectangle.xLeft) & (StretchDitherSide - 1),
                        (origin.y + rectangle.yBottom) & (StretchDitherSide - 1)};
  Thumbnail& kept = slot.thumbnails[phase.y * StretchDitherSide + phase.x];
  if (kept.bitmap == 0 || kept.width != w || kept.height != h) {
    Forget(kept);
    kept = MakeThumbnail(slot.bitmap, w, h, phase);
  }
  if (kept.bitmap == 0) {
    DrawPictureIn(hps, slot.bitmap, rectangle);
    return;
  }
  RECTL part = {phase.x, phase.y, phase.x + w, phase.y + h};
  DrawPartAt(hps, kept.bitmap, part, rectangle.xLeft, rectangle.yBottom);
}

void ForgetThumbnails(ImageSlot& slot) {
  for (Thumbnail& thumbnail : slot.thumbnails) Forget(thumbnail);
}

POINTL ScreenOrigin(HWND window) {
  POINTL origin = {0, 0};
  // Each position is relative to the parent: a client at (4, 4) in a frame at (100, 100) gives
  // (104, 104). A failed query ends the sum early.
  for (HWND w = window; w != 0 && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT, FALSE)) {
    SWP position = {};
    if (!WinQueryWindowPos(w, &position)) break;
    origin.x += position.x;
    origin.y += position.y;
  }
  return origin;
}
