// The turn of a loaded bitmap upright, for the eight orientations a file
// may store: a permutation of the pels, so that colour table and indices
// stay exact.
#include "upright_turn.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gpi.h"
#include "readers/bmp_image.h"

namespace {

// Where the stored pel (x, y) of a width x height picture (y from the top)
// goes in the upright one (u, v, v from the top), for each orientation.
struct Placement {
  bool swapped;  // width and height trade places
  bool mirrorU;  // u counts from the right
  bool mirrorV;  // v counts from the bottom
};

Placement PlacementOf(USHORT orientation) {
  switch (orientation) {
    case 2: return {false, true, false};  // mirrored left to right
    case 3: return {false, true, true};   // turned half round
    case 4: return {false, false, true};  // mirrored top to bottom
    case 5: return {true, false, false};  // the first row is the left column
    case 6: return {true, true, false};   // the first row is the right column
    case 7: return {true, true, true};    // first row right, first column bottom
    case 8: return {true, false, true};   // first row left, first column bottom
    default: return {false, false, false};
  }
}

struct TurnSource {
  HPS space;  // with the stored bitmap selected
  USHORT width;
  USHORT height;
  Placement placement;
  PBITMAPINFO info;
};

// Stored rows read a band at a time from the selected bitmap; every pel put
// in its upright place among the new bitmap's pels.
BOOL FillUpright(PBYTE pels, ULONG rowBytes, LONG rows, PVOID context) {
  const TurnSource& source = *static_cast<const TurnSource*>(context);
  const ULONG stride = BmpStride8(source.width);
  const LONG band = std::max<LONG>(1, static_cast<LONG>((256 * 1024) / stride));
  std::vector<BYTE> buffer(size_t{stride} * static_cast<size_t>(std::min<LONG>(band, source.height)));
  const Placement& p = source.placement;
  const ULONG uprightWidth = p.swapped ? source.height : source.width;
  for (LONG start = 0; start < source.height; start += band) {
    const LONG count = std::min<LONG>(band, source.height - start);
    if (GpiQueryBitmapBits(source.space, start, count, buffer.data(), source.info) != count) return FALSE;
    for (LONG k = 0; k < count; ++k) {
      const BYTE* in = buffer.data() + size_t{stride} * static_cast<size_t>(k);
      const ULONG y = source.height - 1u - static_cast<ULONG>(start + k);  // from the top
      for (ULONG x = 0; x < source.width; ++x) {
        ULONG u = p.swapped ? y : x;
        ULONG v = p.swapped ? x : y;
        if (p.mirrorU) u = uprightWidth - 1 - u;
        if (p.mirrorV) v = static_cast<ULONG>(rows) - 1 - v;
        pels[size_t{static_cast<ULONG>(rows) - 1 - v} * rowBytes + u] = in[x];
      }
    }
  }
  return TRUE;
}

}  // namespace

HBITMAP TurnBitmapUpright(HPS space, HBITMAP bitmap, USHORT orientation) {
  if (orientation < 2 || orientation > 8) return bitmap;
  BITMAPINFOHEADER header{};
  if (!GpiQueryBitmapParameters(bitmap, &header) || header.cBitCount != 8) return bitmap;
  // The 12-byte header and the 256-entry colour table of the queries.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGB), 0);
  auto* pbmi = reinterpret_cast<PBITMAPINFO>(info.data());
  pbmi->cbFix = sizeof(BITMAPINFOHEADER);
  pbmi->cx = header.cx;
  pbmi->cy = header.cy;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = 8;
  const TurnSource source{space, header.cx, header.cy, PlacementOf(orientation), pbmi};
  BITMAPINFOHEADER upright = header;
  if (source.placement.swapped) std::swap(upright.cx, upright.cy);
  // The colour table for the new bitmap, read with the first row.
  std::vector<BYTE> row(BmpStride8(header.cx));
  GpiSetBitmap(space, bitmap);
  HBITMAP turned = 0;
  if (GpiQueryBitmapBits(space, 0, 1, row.data(), pbmi) == 1) {
    std::vector<BYTE> table(info);
    auto* newInfo = reinterpret_cast<PBITMAPINFO>(table.data());
    newInfo->cx = upright.cx;
    newInfo->cy = upright.cy;
    turned = PlatformCreateBitmapFromRows(space, &upright, newInfo, FillUpright, const_cast<TurnSource*>(&source));
  }
  GpiSetBitmap(space, 0);
  if (turned == 0) return bitmap;
  GpiDeleteBitmap(bitmap);
  return turned;
}
