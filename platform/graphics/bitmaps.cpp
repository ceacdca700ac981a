// Bitmaps: creation from the 12-byte header, their parameters, and the
// exchange of pels and colour table in the platform's row format (rows
// bottom-up, each padded to 4 bytes; 1- and 4-bit pels packed from the most
// significant bit).
#include <algorithm>
#include <cstring>

#include "graphics/colours.h"
#include "graphics/limits.h"
#include "graphics/objects.h"
#include "platform/bmp_file.h"
#include "platform/gpi.h"

using namespace gfx;

namespace {

// Bytes of pels all bitmaps hold together.
size_t gBitmapBytes = 0;

size_t SurfaceBytes(const Surface& surface) { return surface.Stride() * surface.height; }

// Includes the padding to 4 bytes: 10 one-bit pels fill 2 bytes and take 4.
size_t PackedRowBytes(LONG width, USHORT bitCount) {
  return static_cast<size_t>(BmpRowBytes(static_cast<uint64_t>(width), bitCount));
}

// Surfaces hold 1- and 4-bit pels one to a byte, so those are spread out here; other depths are
// copied as they are. A packed 4-bit byte 0xA5 becomes the pels 10 and 5. In a 1-bit row, pel 10
// comes from bit 5 of byte 1.
void UnpackRow(const BYTE* packed, BYTE* pels, LONG width, USHORT bitCount) {
  switch (bitCount) {
    case 1:
      for (LONG x = 0; x < width; ++x) pels[x] = (packed[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case 4:
      for (LONG x = 0; x < width; ++x) pels[x] = (packed[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      break;
    default:
      std::memcpy(pels, packed, static_cast<size_t>(width) * (bitCount / 8));
      break;
  }
}

// The inverse of UnpackRow. The row is cleared first because the pels are ORed into shared bytes,
// which also leaves the padding zero. Bits of a pel above its depth are masked off, so they cannot
// spill into a neighbour.
void PackRow(const BYTE* pels, BYTE* packed, LONG width, USHORT bitCount) {
  std::memset(packed, 0, PackedRowBytes(width, bitCount));
  switch (bitCount) {
    case 1:
      for (LONG x = 0; x < width; ++x) packed[x >> 3] |= (pels[x] & 1) << (7 - (x & 7));
      break;
    case 4:
      for (LONG x = 0; x < width; ++x) packed[x >> 1] |= (pels[x] & 15) << ((x & 1) ? 0 : 4);
      break;
    default:
      std::memcpy(packed, pels, static_cast<size_t>(width) * (bitCount / 8));
      break;
  }
}

// Stores lScans rows from lScanStart; pbmi (optional) gives the colour table.
// The number of rows stored, or -1.
LONG StoreBits(Surface* surface, LONG lScanStart, LONG lScans, const BYTE* buffer,
               const BITMAPINFO* pbmi) {
  // A start equal to the height is accepted and stores no rows.
  if (lScanStart < 0 || lScans < 0 || lScanStart > surface->height || !buffer) return -1;
  // The depth must match because the table copy below takes as many entries from pbmi as the
  // surface has, and the width because the buffer's row length is worked out from the surface.
  if (pbmi && (pbmi->cBitCount != surface->bitCount || pbmi->cx != surface->width)) return -1;
  // Rows past the top are dropped: with height 10, start 8 and 5 rows asked for, 2 are stored.
  LONG rows = std::min(lScans, surface->height - lScanStart);
  size_t rowBytes = PackedRowBytes(surface->width, surface->bitCount);
  for (LONG r = 0; r < rows; ++r)
    UnpackRow(buffer + rowBytes * r, surface->Row(lScanStart + r), surface->width,
              surface->bitCount);
  // The whole table is replaced however few rows were stored, even none. Existing pels keep their
  // indices and so change colour with it.
  if (pbmi && !surface->table.empty())
    std::memcpy(surface->table.data(), pbmi->argbColor, surface->table.size() * sizeof(RGB));
  return rows;
}

// Null for a screen space as well as an unknown one, so the bit transfers below work only on
// memory spaces.
BitmapObject* SelectedBitmap(HPS hps) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || ps->onScreen) return nullptr;
  return Bitmaps().Find(ps->bitmap);
}

// The casts to USHORT lose nothing, as MakeBitmap takes each surface's size from a header with
// fields of that width.
void FillHeader(const Surface& surface, PBITMAPINFOHEADER header) {
  header->cbFix = sizeof(BITMAPINFOHEADER);
  header->cx = static_cast<USHORT>(surface.width);
  header->cy = static_cast<USHORT>(surface.height);
  header->cPlanes = 1;
  header->cBitCount = surface.bitCount;
}

// A new bitmap of the header's format whose surface initialise fills; the
// bitmap's handle, or GPI_ERROR.
template <typename Initialise>
HBITMAP MakeBitmap(HPS hps, PBITMAPINFOHEADER pbmp, Initialise initialise) {
  if (!Spaces().Find(hps) || !pbmp || pbmp->cPlanes != 1) return GPI_ERROR;
  // The size is worked out in size_t before anything is allocated, at one byte a pel for depths
  // below 24 because they are stored unpacked.
  size_t bytes = size_t{pbmp->cx} * pbmp->cy * (pbmp->cBitCount == 24 ? 3 : 1);
  // The min keeps the unsigned subtraction from wrapping if the total ever stands above the limit;
  // the room left is then 0.
  if (bytes > Limits().bitmapBytes - std::min(gBitmapBytes, Limits().bitmapBytes)) return GPI_ERROR;
  auto bitmap = std::make_unique<BitmapObject>();
  if (!AllocateSurface(&bitmap->surface, pbmp->cx, pbmp->cy, pbmp->cBitCount)) return GPI_ERROR;
  if (!initialise(&bitmap->surface)) return GPI_ERROR;
  // Counted only once nothing more can refuse the bitmap, so a failed creation leaves the total
  // alone and the unique_ptr frees the surface. GpiDeleteBitmap takes off the same SurfaceBytes,
  // so a surface must keep its stride and height for life.
  gBitmapBytes += SurfaceBytes(bitmap->surface);
  return Bitmaps().Add(std::move(bitmap));
}

}  // namespace

// Without CBM_INIT the data and the table are both ignored. With it, a null pbInitData or a table
// of another depth or width makes StoreBits return -1, and no bitmap is created.
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmp, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO pbmiInfoTable) {
  return MakeBitmap(hps, pbmp, [&](Surface* surface) {
    return !(flOptions & CBM_INIT) ||
           StoreBits(surface, 0, surface->height, pbInitData, pbmiInfoTable) >= 0;
  });
}

// The callback writes straight into the surface, so it must deliver unpacked rows, one byte a pel
// below 24 bits, spaced by the stride it is given. The colour table is already in place when it
// runs, and a FALSE from it discards the bitmap.
HBITMAP PlatformCreateBitmapFromRows(HPS hps, PBITMAPINFOHEADER pbmp, PBITMAPINFO pbmiInfoTable,
                                     PFNFILLBITMAP fill, PVOID context) {
  return MakeBitmap(hps, pbmp, [&](Surface* surface) {
    if (pbmiInfoTable) {
      if (pbmiInfoTable->cBitCount != surface->bitCount || pbmiInfoTable->cx != surface->width)
        return false;
      std::memcpy(surface->table.data(), pbmiInfoTable->argbColor, surface->table.size() * sizeof(RGB));
    }
    return fill != nullptr &&
           fill(surface->pels.get(), static_cast<ULONG>(surface->Stride()), surface->height, context) != FALSE;
  });
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  BitmapObject* bitmap = Bitmaps().Find(hbm);
  // A bitmap selected in a space stays until GpiSetBitmap or GpiDestroyPS releases it, so that the
  // space is not left with a dead handle.
  if (!bitmap || bitmap->selectedIn != 0) return FALSE;
  gBitmapBytes -= SurfaceBytes(bitmap->surface);
  Bitmaps().Remove(hbm);
  return TRUE;
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData) {
  BitmapObject* bitmap = Bitmaps().Find(hbm);
  if (!bitmap || !pbmpData) return FALSE;
  FillHeader(bitmap->surface, pbmpData);
  return TRUE;
}

LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmi) {
  BitmapObject* bitmap = SelectedBitmap(hps);
  if (!bitmap) return GPI_ALTERROR;
  LONG rows = StoreBits(&bitmap->surface, lScanStart, lScans, pbBuffer, pbmi);
  return rows < 0 ? GPI_ALTERROR : rows;
}

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmi) {
  BitmapObject* bitmap = SelectedBitmap(hps);
  if (!bitmap) return GPI_ALTERROR;
  Surface& surface = bitmap->surface;
  if (lScanStart < 0 || lScans < 0 || lScanStart > surface.height) return GPI_ALTERROR;
  // The caller's buffer is laid out for the format it asks for; 0 asks for
  // the bitmap's own.
  if (pbmi && pbmi->cBitCount != 0 && pbmi->cBitCount != surface.bitCount) return GPI_ALTERROR;
  if (pbmi) {
    // The header part of pbmi is overwritten with the bitmap's own values, and argbColor must have
    // room for its full table, 256 entries at 8 bits.
    FillHeader(surface, reinterpret_cast<PBITMAPINFOHEADER>(pbmi));
    if (!surface.table.empty())
      std::memcpy(pbmi->argbColor, surface.table.data(), surface.table.size() * sizeof(RGB));
  }
  // A null buffer is a query for the header and table alone.
  if (!pbBuffer) return 0;
  LONG rows = std::min(lScans, surface.height - lScanStart);
  size_t rowBytes = PackedRowBytes(surface.width, surface.bitCount);
  for (LONG r = 0; r < rows; ++r)
    PackRow(surface.Row(lScanStart + r), pbBuffer + rowBytes * r, surface.width, surface.bitCount);
  return rows;
}
