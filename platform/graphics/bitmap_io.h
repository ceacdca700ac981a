// Bitmaps to and from BMP file images through the public graphics calls, in
// a memory presentation space of the layer. Internal to the layer.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"
#include "platform/bmp_file.h"

namespace bmpio {

// A bitmap of the picture's size and depth holding the rows at
// image + bitsOffset with the picture's colour table (an image that lacks
// the padding of its last row is padded first); 0 on failure.
HBITMAP CreateBitmap(HAB hab, const BmpPicture& picture, std::vector<BYTE>& image);

// The bitmap as an OS/2 1.x file image in its own depth with its colour
// table, stamp in the file header's reserved bytes; false on failure.
bool QueryBitmapImage(HAB hab, HBITMAP hbm, ULONG stamp, std::vector<BYTE>* image);

// Hands the bitmap's rows in the file form (bottom row first, padded to 4
// bytes) to sink a band of whole rows at a time, packed through one buffer
// of about bandBytes; false when the bitmap cannot be read or sink refuses.
bool StreamRows(HAB hab, HBITMAP hbm, size_t bandBytes,
                const std::function<bool(const BYTE* rows, size_t bytes)>& sink);

}  // namespace bmpio
