// Pictures that other programs put on the desktop's clipboard arrive as the
// bytes of a picture file (PNG, BMP, JPEG, ...). The layer reads no picture
// files itself: a program that does gives it a decoder at start, and the
// clipboard takes what that decoder reads.
#pragma once

#include "platform/types.h"

// Makes a bitmap of the bytes of a picture file of the MIME type, or 0 when
// they hold no picture it reads. The bitmap belongs to the caller.
typedef HBITMAP (*PFNCLIPDECODE)(HAB hab, PSZ mimeType, const BYTE* bytes, ULONG size);

// The decoder and the MIME types it reads, in a list that ends with a null
// pointer and lives as long as the program. The layer asks other programs
// for its own forms first (PNG, then BMP), then for the other types in the
// list's order.
void PmSetClipboardDecoder(PFNCLIPDECODE decoder, const char* const* mimeTypes);
