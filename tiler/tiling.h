// The tiled background of the composition.
#pragma once

#include "platform/types.h"

// Covers (0, 0)-(width, height) of hps with copies of tile (w x h, both
// above 0), rows from the bottom up, each from the left: the pels of one
// WinDrawBitmap per tile position, in a number of draws that grows with the
// logarithm of the area instead of the number of tiles.
void DrawTiledBackground(HPS hps, HBITMAP tile, LONG w, LONG h, LONG width, LONG height);
