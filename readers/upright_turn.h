// Pictures turned upright from the orientation their file stores.
#pragma once

#include "platform/types.h"

// Turns an 8-bit bitmap that holds a picture stored in orientation 1 to 8
// (the EXIF and TIFF Orientation values) upright: a new bitmap of the same
// colour table whose pels are those of bitmap moved, bitmap deleted. The
// turn costs one more bitmap while it runs (the new one; the old pels are
// read a band at a time). Orientation 1, other depths, and a new bitmap that
// cannot be made give bitmap back unchanged. space: a memory presentation
// space with no bitmap selected, left so.
HBITMAP TurnBitmapUpright(HPS space, HBITMAP bitmap, USHORT orientation);
