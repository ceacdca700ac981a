// Each conversion opens its own memory device context and presentation
// space, selects the bitmap, moves the rows and closes both again.
#include "graphics/bitmap_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gpi.h"

namespace bmpio {
namespace {

// The destructor undoes the steps in reverse: the bitmap is deselected, then the space destroyed,
// then the device context closed. Any of the three may not have happened, so each is tested first.
class MemoryPS {
 public:
  explicit MemoryPS(HAB hab) {
    dc_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    // On failure ps_ stays 0, so callers test ps() before they use the object.
    if (dc_ == DEV_ERROR) return;
    SIZEL size{0, 0};
    ps_ = GpiCreatePS(hab, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  }
  ~MemoryPS() {
    // Clears the bitmap's link to this space, so that it can be selected into another one
    // afterwards.
    if (selected_) GpiSetBitmap(ps_, 0);
    if (ps_) GpiDestroyPS(ps_);
    if (dc_ != DEV_ERROR) DevCloseDC(dc_);
  }
  // A copy would release the same handles a second time.
  MemoryPS(const MemoryPS&) = delete;
  MemoryPS& operator=(const MemoryPS&) = delete;

  HPS ps() const { return ps_; }
  bool Select(HBITMAP hbm) {
    // GpiSetBitmap refuses a bitmap that is already selected in another space, so this can fail
    // for a valid handle.
    selected_ = ps_ != 0 && GpiSetBitmap(ps_, hbm) != HBM_ERROR;
    return selected_;
  }

 private:
  HDC dc_ = DEV_ERROR;
  HPS ps_ = 0;
  bool selected_ = false;
};

// The 12-byte header followed by room for 256 colour entries.
struct InfoBuffer {
  // The colours must follow the header directly, because the buffer is passed to the Gpi calls as
  // a BITMAPINFO.
  BITMAPINFOHEADER header;
  RGB colours[256];
};

}  // namespace

HBITMAP CreateBitmap(HAB hab, const BmpPicture& picture, std::vector<BYTE>& image) {
  const BmpLayout& layout = picture.layout;
  if (image.size() < layout.bitsOffset + picture.bitsSize)
    image.resize(layout.bitsOffset + picture.bitsSize, 0);
  MemoryPS memory(hab);
  if (!memory.ps()) return 0;
  InfoBuffer info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), layout.width, layout.height, 1,
                                 layout.bitCount};
  // Copies all 256 entries whatever the depth, so picture.colours must be that large.
  std::memcpy(info.colours, picture.colours, sizeof info.colours);
  const HBITMAP hbm = GpiCreateBitmap(memory.ps(), &info.header, 0, nullptr, nullptr);
  if (hbm == 0 || hbm == HBM_ERROR) return 0;
  const bool filled = memory.Select(hbm) &&
                      GpiSetBitmapBits(memory.ps(), 0, layout.height, image.data() + layout.bitsOffset,
                                       reinterpret_cast<PBITMAPINFO>(&info)) == layout.height;
  // The bitmap is still selected here; the destructor of memory releases it before the caller gets
  // the handle.
  if (filled) return hbm;
  // Deselected first, since a bitmap selected in a space cannot be deleted.
  memory.Select(0);
  GpiDeleteBitmap(hbm);
  return 0;
}

bool QueryBitmapImage(HAB hab, HBITMAP hbm, ULONG stamp, std::vector<BYTE>* image) {
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapParameters(hbm, &header) || header.cPlanes != 1) return false;
  const ULONG bitsOffset = BmpCoreBitsOffset(header.cBitCount);
  const uint64_t size = bitsOffset + BmpRowBytes(header.cx, header.cBitCount) * header.cy;
  // The file header keeps sizes in 32 bits, so a larger image is refused. Up to this point *image
  // is untouched; later failures leave it overwritten.
  if (header.cx == 0 || header.cy == 0 || size > UINT32_MAX) return false;
  image->assign(static_cast<size_t>(size), 0);
  MemoryPS memory(hab);
  if (!memory.ps() || !memory.Select(hbm)) return false;
  InfoBuffer info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), header.cx, header.cy, 1, header.cBitCount};
  // Besides the rows this fills info.colours, so the headers can only be written after it.
  if (GpiQueryBitmapBits(memory.ps(), 0, header.cy, image->data() + bitsOffset,
                         reinterpret_cast<PBITMAPINFO>(&info)) != header.cy)
    return false;
  // The headers, with the colour table the query returned.
  WriteBmpCoreHeader(image->data(), header.cx, header.cy, header.cBitCount, info.colours, stamp);
  return true;
}

bool StreamRows(HAB hab, HBITMAP hbm, size_t bandBytes,
                const std::function<bool(const BYTE* rows, size_t bytes)>& sink) {
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapParameters(hbm, &header) || header.cPlanes != 1) return false;
  MemoryPS memory(hab);
  if (!memory.ps() || !memory.Select(hbm)) return false;
  const size_t rowBytes = static_cast<size_t>(BmpRowBytes(header.cx, header.cBitCount));
  // At least one row per band, even when a row is longer than bandBytes. With 300-byte rows and
  // bandBytes 1000 a band has 3 rows, and a bitmap of 10 rows goes out as 3, 3, 3 and 1.
  const LONG bandRows = static_cast<LONG>(std::max<size_t>(1, bandBytes / rowBytes));
  std::vector<BYTE> band(rowBytes * static_cast<size_t>(std::min<LONG>(bandRows, header.cy)));
  for (LONG row = 0; row < header.cy; row += bandRows) {
    const LONG rows = std::min<LONG>(bandRows, header.cy - row);
    // The next band overwrites the buffer, so sink must use the rows before it returns. When it
    // refuses, earlier bands have already been handed over.
    if (GpiQueryBitmapBits(memory.ps(), row, rows, band.data(), nullptr) != rows ||
        !sink(band.data(), rowBytes * static_cast<size_t>(rows)))
      return false;
  }
  return true;
}

}  // namespace bmpio
