#include "tiler_test_support.h"

#include <cstring>

#include "board.h"
#include "display/memory_ps.h"
#include "placements.h"
#include "tiler_state.h"

namespace tilertest {

namespace {

struct MemorySpace {
  HDC dc = 0;
  HPS ps = 0;
  MemorySpace() {
    LibraryAnchorBlock = AnchorBlock();
    OpenMemoryPS(&dc, &ps);
  }
  ~MemorySpace() { CloseMemoryPS(0, ps, dc); }
};

int Stride(int w) { return (w + 3) / 4 * 4; }

// The header, the 256-entry colour table and the padded rows of an 8-bit
// reading of bitmap.
struct BitmapBits {
  BITMAPINFOHEADER header = {};
  std::vector<uint8_t> colours;
  std::vector<uint8_t> rows;
};

BitmapBits QueryBits(HBITMAP bitmap) {
  BitmapBits bits;
  bits.header.cbFix = sizeof bits.header;
  GpiQueryBitmapParameters(bitmap, &bits.header);
  std::vector<uint8_t> info(12 + 3 * 256);
  auto* pbmi = reinterpret_cast<PBITMAPINFO>(info.data());
  *reinterpret_cast<BITMAPINFOHEADER*>(pbmi) = {12, bits.header.cx, bits.header.cy, 1, 8};
  bits.rows.resize(static_cast<size_t>(Stride(bits.header.cx)) * bits.header.cy);
  MemorySpace space;
  GpiSetBitmap(space.ps, bitmap);
  GpiQueryBitmapBits(space.ps, 0, bits.header.cy, bits.rows.data(), pbmi);
  GpiSetBitmap(space.ps, 0);
  bits.colours.assign(info.begin() + 12, info.end());
  return bits;
}

}  // namespace

HAB AnchorBlock() { return Tiler.anchorBlock; }

void ResetTiler() {
  for (SHORT s = 0; s < BoardSlots; ++s) EmptySlot(s);
  TilerState fresh;
  fresh.anchorBlock = Tiler.anchorBlock;
  fresh.messageQueue = Tiler.messageQueue;
  fresh.frame = Tiler.frame;
  fresh.client = Tiler.client;
  fresh.metrics = Tiler.metrics;
  std::memcpy(fresh.title, Tiler.title, sizeof fresh.title);
  std::memcpy(fresh.pictureFile, Tiler.pictureFile, sizeof fresh.pictureFile);
  Tiler = fresh;
  if (Tiler.frame != 0) SetFrameTo(GalleryPlacement(100, 100));
}

HBITMAP MakeBlankBitmap(int w, int h, int bitCount) {
  MemorySpace space;
  BITMAPINFOHEADER header = {sizeof header, static_cast<USHORT>(w), static_cast<USHORT>(h), 1,
                             static_cast<USHORT>(bitCount)};
  return GpiCreateBitmap(space.ps, &header, 0, nullptr, nullptr);
}

std::vector<uint8_t> BitmapColourTable(HBITMAP bitmap) { return QueryBits(bitmap).colours; }

HBITMAP MakeBitmap(int w, int h, const std::function<uint8_t(int x, int y)>& pel) {
  const HBITMAP bitmap = MakeBlankBitmap(w, h, 8);
  const std::vector<uint8_t> colours = BitmapColourTable(bitmap);
  std::vector<uint8_t> info(12);
  info.insert(info.end(), colours.begin(), colours.end());
  *reinterpret_cast<BITMAPINFOHEADER*>(info.data()) = {12, static_cast<USHORT>(w), static_cast<USHORT>(h), 1, 8};
  std::vector<uint8_t> rows(static_cast<size_t>(Stride(w)) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[static_cast<size_t>(y) * Stride(w) + x] = pel(x, y);
  MemorySpace space;
  GpiSetBitmap(space.ps, bitmap);
  GpiSetBitmapBits(space.ps, 0, h, rows.data(), reinterpret_cast<PBITMAPINFO>(info.data()));
  GpiSetBitmap(space.ps, 0);
  return bitmap;
}

std::vector<uint8_t> BitmapPels(HBITMAP bitmap) {
  const BitmapBits bits = QueryBits(bitmap);
  const int w = bits.header.cx;
  std::vector<uint8_t> pels;
  for (int y = 0; y < bits.header.cy; ++y) {
    auto row = bits.rows.begin() + static_cast<long>(y) * Stride(w);
    pels.insert(pels.end(), row, row + w);
  }
  return pels;
}

void TakeIn(HBITMAP source) { TakeClipboardBitmap(AnchorBlock(), source); }

std::vector<uint8_t> WindowPels(HWND client, LONG* width, LONG* height) {
  RECTL area = {0, 0, 0, 0};
  WinQueryWindowRect(client, &area);
  *width = area.xRight;
  *height = area.yTop;
  const HBITMAP capture = MakeBlankBitmap(area.xRight, area.yTop, 8);
  const HPS window = WinGetPS(client);
  {
    MemorySpace space;
    GpiSetBitmap(space.ps, capture);
    POINTL points[4] = {{0, 0}, {area.xRight, area.yTop}, {0, 0}, {area.xRight, area.yTop}};
    GpiBitBlt(space.ps, window, 4, points, ROP_SRCCOPY, BBO_IGNORE);
    GpiSetBitmap(space.ps, 0);
  }
  WinReleasePS(window);
  std::vector<uint8_t> pels = BitmapPels(capture);
  GpiDeleteBitmap(capture);
  return pels;
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, LONG width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return std::to_string(i % width) + "," + std::to_string(i / width) + ": " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
  return "";
}

void PaintNow() {
  WinInvalidateRect(Tiler.client, nullptr, FALSE);
  WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
}

void SendKey(USHORT virtualKey, bool released) {
  const USHORT flags = KC_VIRTUALKEY | (released ? KC_KEYUP : 0);
  WinSendMsg(Tiler.client, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(0, virtualKey));
}

void PressAndRelease(USHORT virtualKey) {
  SendKey(virtualKey, false);
  SendKey(virtualKey, true);
}

void WithCtrl(USHORT virtualKey) {
  SendKey(VK_CTRL, false);
  PressAndRelease(virtualKey);
  SendKey(VK_CTRL, true);
}

}  // namespace tilertest
