// Helpers for the tiler's tests: a fresh board, and the pels a bitmap or a
// window shows.
#pragma once

#include <cstdint>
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
