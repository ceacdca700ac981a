// Each conversion opens its own memory device context and presentation
// space, selects the bitmap, moves the rows and closes both again.
#include "services/bitmap_io.h"

#include <algorithm>
#include <cstring>

#include "platform/gpi.h"

namespace bmpio {
namespace {

// Owns a memory device context and the presentation space tied to it. When either fails to open,
// ps() stays 0, and the destructor undoes only the steps that succeeded.
class MemoryPS {
 public:
  explicit MemoryPS(HAB hab) {
    dc_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    if (dc_ == DEV_ERROR) return;
    SIZEL size{0, 0};
    ps_ = GpiCreatePS(hab, dc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  }
  ~MemoryPS() {
    // Undone in reverse order: the bitmap is released first, so that it outlives the space and can
    // be selected into another one.
    if (selected_) GpiSetBitmap(ps_, 0);
    if (ps_) GpiDestroyPS(ps_);
    if (dc_ != DEV_ERROR) DevCloseDC(dc_);
  }
  MemoryPS(const MemoryPS&) = delete;
  MemoryPS& operator=(const MemoryPS&) = delete;

  HPS ps() const { return ps_; }
  bool Select(HBITMAP hbm) {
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
  // The colours must directly follow the header, because the whole struct is passed as a
  // BITMAPINFO with a longer table.
  BITMAPINFOHEADER header;
  RGB colours[256];
};

}  // namespace

// Returns a bitmap the caller owns, no longer selected anywhere once memory is destroyed, or 0
// with nothing left behind.
HBITMAP CreateBitmap(HAB hab, const bmpfile::Picture& picture, BYTE* image) {
  MemoryPS memory(hab);
  if (!memory.ps()) return 0;
  InfoBuffer info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), picture.width, picture.height, 1,
                                 picture.bitCount};
  std::memcpy(info.colours, picture.colours, sizeof info.colours);
  const HBITMAP hbm = GpiCreateBitmap(memory.ps(), &info.header, 0, nullptr, nullptr);
  if (hbm == 0 || hbm == HBM_ERROR) return 0;
  // The call returns the number of rows set, so a partial transfer counts as failure.
  const bool filled = memory.Select(hbm) &&
                      GpiSetBitmapBits(memory.ps(), 0, picture.height, image + picture.bitsOffset,
                                       reinterpret_cast<PBITMAPINFO>(&info)) == picture.height;
  if (filled) return hbm;
  // A bitmap still selected into a presentation space cannot be deleted.
  memory.Select(0);
  GpiDeleteBitmap(hbm);
  return 0;
}

// EncodeCore lays out the file image first; the rows and then the colour table are written into it
// in place. A failure after that step returns false with *image already changed, so its content
// counts only on true.
bool QueryBitmapImage(HAB hab, HBITMAP hbm, ULONG stamp, std::vector<BYTE>* image) {
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapParameters(hbm, &header) || header.cPlanes != 1) return false;
  size_t bitsOffset = 0;
  InfoBuffer info{};
  if (!bmpfile::EncodeCore(header.cx, header.cy, header.cBitCount, info.colours, stamp, image,
                           &bitsOffset))
    return false;
  MemoryPS memory(hab);
  if (!memory.ps() || !memory.Select(hbm)) return false;
  // Asks for the bitmap's own size and depth, the same values EncodeCore was given for the layout.
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), header.cx, header.cy, 1, header.cBitCount};
  if (GpiQueryBitmapBits(memory.ps(), 0, header.cy, image->data() + bitsOffset,
                         reinterpret_cast<PBITMAPINFO>(&info)) != header.cy)
    return false;
  // The colour table the query returned replaces the blank one written above.
  BYTE* table = image->data() + bmpfile::kFileHeaderSize + bmpfile::kCoreHeaderSize;
  // 4 bits give 16 entries and 8 give 256, the most info.colours holds; deeper bitmaps have no
  // table.
  const size_t entries = header.cBitCount <= 8 ? size_t{1} << header.cBitCount : 0;
  for (size_t i = 0; i < entries; ++i) {
    table[3 * i] = info.colours[i].bBlue;
    table[3 * i + 1] = info.colours[i].bGreen;
    table[3 * i + 2] = info.colours[i].bRed;
  }
  return true;
}

// Passes the rows to sink in bands, starting at row 0, which is the bottom one. The same buffer is
// refilled for each band, so sink must finish with the bytes before it returns; false from sink
// ends the run.
bool StreamRows(HAB hab, HBITMAP hbm, size_t bandBytes,
                const std::function<bool(const BYTE* rows, size_t bytes)>& sink) {
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapParameters(hbm, &header) || header.cPlanes != 1) return false;
  MemoryPS memory(hab);
  if (!memory.ps() || !memory.Select(hbm)) return false;
  const size_t rowBytes = bmpfile::RowBytes(header.cx, header.cBitCount);
  // At least one row, even when a row exceeds bandBytes. With 65536 bytes and rows of 3000, a band
  // has 21 rows, and a bitmap of 50 rows goes out as 21, 21 and 8.
  const LONG bandRows = static_cast<LONG>(std::max<size_t>(1, bandBytes / rowBytes));
  std::vector<BYTE> band(rowBytes * static_cast<size_t>(std::min<LONG>(bandRows, header.cy)));
  for (LONG row = 0; row < header.cy; row += bandRows) {
    const LONG rows = std::min<LONG>(bandRows, header.cy - row);
    if (GpiQueryBitmapBits(memory.ps(), row, rows, band.data(), nullptr) != rows ||
        !sink(band.data(), rowBytes * static_cast<size_t>(rows)))
      return false;
  }
  return true;
}

}  // namespace bmpio
