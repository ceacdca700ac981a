// GpiLoadBitmap: a bitmap resource of the program as a new bitmap at its
// stored size. Only the stored size is made: other sizes are refused.
#include <vector>

#include "platform/gpi.h"
#include "graphics/bitmap_io.h"
#include "services/resources.h"

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, USHORT idBitmap, LONG lWidth, LONG lHeight) {
  if (hps == 0 || hmod != 0 || lWidth != 0 || lHeight != 0) return 0;
  const res::Resource* r = res::Find(res::Bitmap, idBitmap);
  BmpPicture picture;
  if (!r || !ParseBmpImage(r->data, r->size, &picture)) return 0;
  // The rows are handed over from a copy: the resource itself is read-only.
  std::vector<BYTE> image(r->data, r->data + r->size);
  // Memory device contexts of the display need no anchor block.
  return bmpio::CreateBitmap(0, picture, image);
}
