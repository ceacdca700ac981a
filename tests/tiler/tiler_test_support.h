// Helpers for the tiler's tests: a fresh board, bitmaps with known pels,
// and the pels a bitmap or a window shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tilertest {

// The anchor block of the tiler's window.
HAB AnchorBlock();
// Empties the board, releasing its pictures, resets every field of the
// tiler's state but the window handles, the metrics, the title and the save
// path, and puts the frame back at its gallery placement.
void ResetTiler();

// An 8-bit bitmap of w x h whose pel (x, y) is pel(x, y), with the device's
// colour table; not recorded in the library's registry.
HBITMAP MakeBitmap(int w, int h, const std::function<uint8_t(int x, int y)>& pel);
// A bitmap of w x h pels with the given bits per pel, all pels 0.
HBITMAP MakeBlankBitmap(int w, int h, int bitCount);
// The 8-bit pels of a bitmap, bottom row first, w bytes a row (no padding).
std::vector<uint8_t> BitmapPels(HBITMAP bitmap);
// The colour table of an 8-bit bitmap: 256 x (blue, green, red).
std::vector<uint8_t> BitmapColourTable(HBITMAP bitmap);

// Takes a copy of source into the board, as from the clipboard.
void TakeIn(HBITMAP source);
// The pels the client window shows, bottom row first, no padding, and its size.
std::vector<uint8_t> WindowPels(HWND client, LONG* width, LONG* height);
// Where two pictures of the given width first differ ("x,y: a vs b"), or
// the empty text when they are equal.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, LONG width);
// Sends the window a paint, as the message loop would.
void PaintNow();

// Sends the client window a virtual key's press or release.
void SendKey(USHORT virtualKey, bool released);
void PressAndRelease(USHORT virtualKey);
// The key pressed and released while Ctrl is held.
void WithCtrl(USHORT virtualKey);

}  // namespace tilertest
