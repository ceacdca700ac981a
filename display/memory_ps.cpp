// Memory presentation spaces, bitmap copies and the table of bitmaps the
// library has made.
#include "display/memory_ps.h"

#include "platform/gpi.h"

// Pairs memory device contexts with presentation spaces, and copies bitmaps by blitting between
// two such pairs. CopyBitmap records each copy it makes in BitmapRegistry, where ReleaseBitmap
// later looks it up to delete it. ForgetBitmap clears the entry instead, leaving the bitmap to its
// new owner. CopyBitmap also sets the shared anchor block that OpenMemoryPS uses.
HAB LibraryAnchorBlock = 0;
HBITMAP BitmapRegistry[16] = {};

USHORT OpenMemoryPS(HDC* deviceContext, HPS* presentationSpace) {
  PSZ openData[3] = {nullptr, "DISPLAY", nullptr};
  HDC dc = DevOpenDC(LibraryAnchorBlock, OD_MEMORY, "*", 3, openData, 0);
  if (dc == DEV_ERROR) return 0;
  SIZEL page{0, 0};
  HPS ps = GpiCreatePS(LibraryAnchorBlock, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (ps == GPI_ERROR) {
    DevCloseDC(dc);
    return 0;
  }
  *deviceContext = dc;
  *presentationSpace = ps;
  return 1;
}

USHORT CloseMemoryPS(HBITMAP bitmap, HPS presentationSpace, HDC deviceContext) {
  // A bitmap cannot be deleted while it is selected in a space, so the deselection comes first.
  if (presentationSpace != 0) GpiSetBitmap(presentationSpace, 0);
  if (bitmap != 0) GpiDeleteBitmap(bitmap);
  if (presentationSpace != 0) GpiDestroyPS(presentationSpace);
  if (deviceContext != 0) DevCloseDC(deviceContext);
  return 1;
}

void RecordBitmap(HBITMAP bitmap) {
  if (bitmap == 0) return;
  for (HBITMAP& entry : BitmapRegistry) {
    if (entry == 0) {
      entry = bitmap;
      return;
    }
  }
}

void ForgetBitmap(HBITMAP bitmap) {
  if (bitmap == 0) return;
  for (HBITMAP& entry : BitmapRegistry) {
    if (entry == bitmap) {
      entry = 0;
      return;
    }
  }
}

HBITMAP CopyBitmap(HAB anchorBlock, HBITMAP source) {
  LibraryAnchorBlock = anchorBlock;
  if (source == 0) return 0;
  HDC sourceDC = 0, targetDC = 0;
  HPS sourcePS = 0, targetPS = 0;
  if (!OpenMemoryPS(&sourceDC, &sourcePS)) return 0;
  // A source that cannot be selected (unknown, or selected elsewhere) or
  // measured gives no copy rather than a black one.
  BITMAPINFOHEADER header{};
  if (GpiSetBitmap(sourcePS, source) == HBM_ERROR || !GpiQueryBitmapParameters(source, &header) ||
      !OpenMemoryPS(&targetDC, &targetPS)) {
    // Only the source pair is open here, since a failed OpenMemoryPS leaves nothing behind.
    CloseMemoryPS(0, sourcePS, sourceDC);
    return 0;
  }
  HBITMAP copy = GpiCreateBitmap(targetPS, &header, 0, nullptr, nullptr);
  if (copy != 0) {
    GpiSetBitmap(targetPS, copy);
    // The first two points bound the target, the last two the source; equal sizes mean no
    // stretching.
    POINTL points[4] = {{0, 0}, {header.cx, header.cy}, {0, 0}, {header.cx, header.cy}};
    GpiBitBlt(targetPS, sourcePS, 4, points, ROP_SRCCOPY, BBO_IGNORE);
    RecordBitmap(copy);
  }
  // Passing 0 as the bitmap deselects the copy without deleting it, so the caller can select it
  // elsewhere.
  CloseMemoryPS(0, targetPS, targetDC);
  CloseMemoryPS(0, sourcePS, sourceDC);
  return copy;
}

// Bitmaps without an entry, such as forgotten ones, are left alone.
USHORT ReleaseBitmap(HBITMAP bitmap) {
  if (bitmap == 0) return 1;
  for (HBITMAP& entry : BitmapRegistry) {
    if (entry == bitmap) {
      CloseMemoryPS(bitmap, 0, 0);
      entry = 0;
      break;
    }
  }
  return 1;
}
