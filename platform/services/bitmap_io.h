// Bitmaps to and from BMP file images through the public graphics calls, in
// a memory presentation space of the layer. Internal to the layer.
#pragma once

#include <vector>

#include "platform/types.h"
#include "services/bmp_file.h"

namespace bmpio {

// A bitmap of the picture's size and depth holding the rows at
// image + picture.bitsOffset with the picture's colour table; 0 on failure.
HBITMAP CreateBitmap(HAB hab, const bmpfile::Picture& picture, BYTE* image);

// The bitmap as an OS/2 1.x file image in its own depth with its colour
// table, stamp in the file header's reserved bytes; false on failure.
bool QueryBitmapImage(HAB hab, HBITMAP hbm, ULONG stamp, std::vector<BYTE>* image);

}  // namespace bmpio
