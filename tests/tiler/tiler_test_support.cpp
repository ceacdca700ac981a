/*
 * Works on the global Tiler state and sends messages straight to its client window, so no message
 * loop has to run. Pictures are compared as plain 8-bit pel vectors: WindowPels copies the window
 * into a bitmap and reads it through BitmapPels, and FirstDifference names the first pel that
 * differs.
 */
#include "tiler_test_support.h"

#include <cstring>

#include "bitmap_maker.h"
#include "board.h"
#include "placements.h"
#include "tiler_state.h"

namespace tilertest {

HAB AnchorBlock() { return Tiler.anchorBlock; }

void ResetTiler() {
  // The slots go first: the assignment to Tiler below overwrites the whole state, after which
  // their pictures could not be reached.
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

std::vector<uint8_t> BitmapColourTable(HBITMAP bitmap) {
  const testenv::BitmapContents bits = testenv::ReadBitmap(AnchorBlock(), bitmap, 8);
  std::vector<uint8_t> colours;
  for (const RGB& c : bits.colours) colours.insert(colours.end(), {c.bBlue, c.bGreen, c.bRed});
  return colours;
}

std::vector<uint8_t> BitmapPels(HBITMAP bitmap) {
  const testenv::BitmapContents bits = testenv::ReadBitmap(AnchorBlock(), bitmap, 8);
  const int w = bits.header.cx;
  const size_t stride = testenv::RowBytes(w, 8);
  std::vector<uint8_t> pels;
  for (int y = 0; y < bits.header.cy; ++y) {
    // Rows lie stride bytes apart, but only the first w bytes of each are pels.
    auto row = bits.rows.begin() + static_cast<long>(y * stride);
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
  const HBITMAP capture =
      testenv::MakeBlankBitmap(testenv::MemorySpace(AnchorBlock()).ps, USHORT(area.xRight), USHORT(area.yTop), 8);
  const HPS window = WinGetPS(client);
  {
    testenv::MemorySpace space(AnchorBlock());
    GpiSetBitmap(space.ps, capture);
    // Target corners, then source corners; equal sizes, so nothing is stretched.
    POINTL points[4] = {{0, 0}, {area.xRight, area.yTop}, {0, 0}, {area.xRight, area.yTop}};
    GpiBitBlt(space.ps, window, 4, points, ROP_SRCCOPY, BBO_IGNORE);
    // A bitmap can be selected into only one presentation space at a time and can't be deleted
    // while selected, so it is let go before BitmapPels and GpiDeleteBitmap.
    GpiSetBitmap(space.ps, 0);
  }
  WinReleasePS(window);
  std::vector<uint8_t> pels = BitmapPels(capture);
  GpiDeleteBitmap(capture);
  return pels;
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, LONG width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  // With width 10, index 23 is reported as "3,2"; y counts rows in stored order.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return std::to_string(i % width) + "," + std::to_string(i / width) + ": " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
  return "";
}

void PaintNow() {
  // The whole client area is invalidated first, because painting is clipped to the update region.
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

// Ctrl travels as a key message of its own, since SendKey sets no KC_CTRL flag on the other key.
void WithCtrl(USHORT virtualKey) {
  SendKey(VK_CTRL, false);
  PressAndRelease(virtualKey);
  SendKey(VK_CTRL, true);
}

}  // namespace tilertest
