/*
 * Saves pels as BMP files by way of a memory presentation space: a slot's bitmap is selected into
 * it directly, while the window is first copied into a new 8-bit bitmap there. WriteSelectedBitmap
 * then builds the whole file image in one huge block and hands it to WriteReplacingFile. Both
 * savers clear the shared problem text at the start, so SaveProblem speaks for the latest save.
 */
#include "savers.h"

#include <cstring>

#include "display/huge.h"
#include "display/memory_ps.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/bmp_image.h"
#include "replace_file.h"
#include "tiler_state.h"

namespace {

PSZ problem = "";

// Writes the bitmap selected in memory, w x h at 8 bits per pel, as a BMP
// file image: header, the bitmap's colour table and its rows.
USHORT WriteSelectedBitmap(HPS memory, USHORT w, USHORT h, PSZ fileName) {
  const ULONG size = BmpPixels8 + BmpStride8(w) * h;
  BYTE* block = nullptr;
  ULONG allocated = 0;
  if (!AllocHuge(&block, size, &allocated)) return 0;
  WriteBmpCoreHeader(block, w, h, 8, nullptr, 0);
  // The query takes the format from the header just written and fills in the colour table behind
  // it, so the header must come first.
  const LONG rows =
      GpiQueryBitmapBits(memory, 0, h, block + BmpPixels8, reinterpret_cast<PBITMAPINFO>(block + BmpHeaderSize));
  bool blockFreed = false;
  const USHORT written = rows == h && WriteReplacingFile(fileName, block, size, &blockFreed, &problem);
  // A failed write has already released the block, which must not be freed twice.
  if (!blockFreed) FreeHuge();
  return written;
}

}  // namespace

void BuildSlotFileName(SHORT s) {
  std::strcpy(Tiler.slotFile, "RURADURN.BMP");
  // Index 7 is the final N of the name: slot 3 gives RURADURD.BMP. The 12 characters and the
  // terminator fill slotFile exactly, and s must be 0 to 14.
  Tiler.slotFile[7] = static_cast<CHAR>('A' + s);
}

PSZ SaveProblem() { return problem; }

USHORT SaveSlotImage(HAB anchorBlock, HBITMAP bitmap, PSZ fileName) {
  LibraryAnchorBlock = anchorBlock;
  problem = "";
  HDC dc = 0;
  HPS memory = 0;
  if (!OpenMemoryPS(&dc, &memory)) return 0;
  USHORT saved = 0;
  BITMAPINFOHEADER header = {};
  header.cbFix = sizeof header;
  if (GpiSetBitmap(memory, bitmap) != HBM_ERROR && GpiQueryBitmapParameters(bitmap, &header)) {
    if (header.cBitCount == 8) {
      saved = WriteSelectedBitmap(memory, header.cx, header.cy, fileName);
    } else {
      problem = "only 8-bit pictures can be saved";
    }
  }
  CloseMemoryPS(0, memory, dc);  // deselects the picture, which stays on the board
  return saved;
}

USHORT SaveWindowImage(HAB anchorBlock, HPS hps, HWND client, PSZ fileName) {
  LibraryAnchorBlock = anchorBlock;
  problem = "";
  RECTL area = {0, 0, 0, 0};
  if (!WinQueryWindowRect(client, &area) || area.xRight <= 0 || area.yTop <= 0) return 0;
  const USHORT w = static_cast<USHORT>(area.xRight);
  const USHORT h = static_cast<USHORT>(area.yTop);
  HDC dc = 0;
  HPS memory = 0;
  if (!OpenMemoryPS(&dc, &memory)) return 0;
  BITMAPINFOHEADER header = {sizeof header, w, h, 1, 8};
  const HBITMAP capture = GpiCreateBitmap(memory, &header, 0, nullptr, nullptr);
  USHORT saved = 0;
  if (capture != 0 && GpiSetBitmap(memory, capture) != HBM_ERROR) {
    // Target and source corners are equal, so the pels are copied without stretching.
    POINTL points[4] = {{0, 0}, {area.xRight, area.yTop}, {0, 0}, {area.xRight, area.yTop}};
    if (GpiBitBlt(memory, hps, 4, points, ROP_SRCCOPY, BBO_IGNORE) == GPI_OK)
      saved = WriteSelectedBitmap(memory, w, h, fileName);
  }
  CloseMemoryPS(capture, memory, dc);  // deletes the capture
  return saved;
}
