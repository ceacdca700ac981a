// The gallery's geometry: 5 columns of 3 cells, slot 0 at the top left,
// each cell 168 x 128 with a 160 x 120 thumbnail box, 840 x 384 in all, the
// client area the gallery placement gives. Offsets are from a cell's lower
// left corner (its origin).
#pragma once

#include "platform/types.h"
#include "tiler_state.h"

constexpr SHORT GalleryColumns = 5;
constexpr SHORT GalleryRows = BoardSlots / GalleryColumns;
constexpr LONG CellWidth = 168;
constexpr LONG CellHeight = 128;
constexpr LONG GalleryWidth = GalleryColumns * CellWidth;
constexpr LONG GalleryHeight = GalleryRows * CellHeight;

// The thumbnail box, and the hit box that a click selects by (the same size
// at the cell's origin, its bounds excluded).
constexpr LONG ThumbnailWidth = 160;
constexpr LONG ThumbnailHeight = 120;
constexpr LONG ThumbnailInset = 4;

// The raised or sunken frame one pel around the thumbnail box, from
// (FrameInset, FrameInset) to (FrameRight, FrameTop).
constexpr LONG FrameInset = ThumbnailInset - 1;
constexpr LONG FrameRight = ThumbnailInset + ThumbnailWidth + 1;
constexpr LONG FrameTop = ThumbnailInset + ThumbnailHeight + 1;

// Where an empty cell's engraved label starts.
constexpr LONG LabelX = 36;
constexpr LONG LabelY = 56;
