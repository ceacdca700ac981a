// Memory presentation spaces, bitmap copies and the table of bitmaps made.
#pragma once

#include "platform/types.h"

// The anchor block the library opens its memory presentation spaces with.
extern HAB LibraryAnchorBlock;
// The bitmaps the library has made; 0 marks a free entry.
extern HBITMAP BitmapRegistry[16];

// Opens a memory device context and a micro presentation space associated
// with it. 1 with both outputs set, or 0 with neither written.
USHORT OpenMemoryPS(HDC* deviceContext, HPS* presentationSpace);
// Deselects and deletes the bitmap, destroys the space, closes the context;
// each only when non-zero. Returns 1.
USHORT CloseMemoryPS(HBITMAP bitmap, HPS presentationSpace, HDC deviceContext);
// A new bitmap holding the same pels as source, recorded in BitmapRegistry;
// 0 when none could be made.
HBITMAP CopyBitmap(HAB anchorBlock, HBITMAP source);
// Deletes bitmap when BitmapRegistry records it and frees its entry. Returns 1.
USHORT ReleaseBitmap(HBITMAP bitmap);
// Records a bitmap in the lowest free entry; nothing when the table is full.
void RecordBitmap(HBITMAP bitmap);
// Forgets a bitmap without deleting it (a bitmap handed to the clipboard).
void ForgetBitmap(HBITMAP bitmap);
