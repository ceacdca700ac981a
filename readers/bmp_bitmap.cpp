// 8-bit BMP files read into their bitmap's pels.
#include "bmp_bitmap.h"

#include <algorithm>

#include "bmp_header.h"
#include "display/palette.h"
#include "dither_rows.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "platform/gpi.h"
#include "readers/reader.h"

namespace {

// The file header, the largest Windows header and a palette of 4-byte
// entries.
BYTE HeadBuffer[14 + 124 + 256 * 4];

// Rows of the file read at a time: at least one row of 32767 pels, and no
// more than stays in the processor's cache while it is dithered.
BYTE BandBuffer[64 * 1024];

struct RowSource {
  FILE* stream;
  const BmpLayout* layout;
};

// Reads the file's rows, bottom row first as the bitmap's, a band at a time
// and dithers them into the bitmap's pels.
BOOL FillFromFile(PBYTE pels, ULONG rowBytes, LONG rows, PVOID context) {
  const RowSource& source = *static_cast<const RowSource*>(context);
  const ULONG fileRow = static_cast<ULONG>(source.layout->rowBytes);
  const ULONG bandRows = sizeof BandBuffer / fileRow;
  if (!SeekPicture(source.stream, source.layout->bitsOffset)) return FALSE;
  for (ULONG j = 0; j < static_cast<ULONG>(rows);) {
    const ULONG count = std::min(bandRows, static_cast<ULONG>(rows) - j);
    if (!ReadPicture(source.stream, BandBuffer, size_t{count} * fileRow)) return FALSE;
    DitherRows(BandBuffer, fileRow, pels + size_t{j} * rowBytes, rowBytes, source.layout->width, j,
               count);
    j += count;
  }
  return TRUE;
}

}  // namespace

USHORT ReadBmpIntoBitmap(HPS space, FILE* stream, int64_t fileSize, HBITMAP* bitmap) {
  // Zeroed: a header that fails its checks leaves fields unset.
  BmpLayout layout{};
  const bool taken =
      SeekPicture(stream, 0) && ReadBmpHeader(stream, fileSize, &layout) && layout.bitCount == 8;
  const ULONG headBytes = layout.paletteStart + 256 * layout.paletteEntry;
  if (!taken || layout.bitsOffset < headBytes || headBytes > sizeof HeadBuffer) return 0;
  *bitmap = 0;
  if (AffordPicture(layout.width, layout.height, 0) && SeekPicture(stream, 0) &&
      ReadPicture(stream, HeadBuffer, headBytes)) {
    if (IsWindowsHeader(GetU32(HeadBuffer + BmpHeaderSize))) ConvertWindowsHeader(HeadBuffer);
    BYTE (*patterns)[16] = nullptr;
    MapToStandardPalette(HeadBuffer, &patterns);
    StartDither(patterns, layout.width, layout.height);
    RowSource source{stream, &layout};
    auto* header = reinterpret_cast<PBITMAPINFOHEADER>(HeadBuffer + BmpHeaderSize);
    *bitmap = PlatformCreateBitmapFromRows(space, header, reinterpret_cast<PBITMAPINFO>(header),
                                           FillFromFile, &source);
  }
  return 1;
}
