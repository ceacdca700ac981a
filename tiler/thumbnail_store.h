// Thumbnails made once: each slot keeps its picture's thumbnail, shrunk
// once for each dither phase its window's places have taken, until the
// picture leaves the slot; a gallery paint copies it.
#pragma once

#include "platform/types.h"
#include "tiler_state.h"

// Draws slot's thumbnail into rectangle of the paint space hps, the same
// pels as the picture stretched there: from the kept thumbnail, made first
// where the slot has none of that size for that place's dither phase.
// origin is the window's lower-left corner on the screen.
void DrawThumbnail(HPS hps, ImageSlot& slot, const RECTL& rectangle, POINTL origin);
// Releases slot's thumbnails.
void ForgetThumbnails(ImageSlot& slot);
// The lower-left corner of window on the screen.
POINTL ScreenOrigin(HWND window);
