/*
 * Builds test bitmaps, drives the viewer inside the test process and reads its screen back from a
 * bitmap file. The fixture's constructor points the environment and the working directory at a
 * temporary tree; Start then resets the global ViewerState, parses the words and opens the window.
 * Paint and Command send messages straight to the client window, while TakeScreen runs the message
 * loop and parses the file it leaves. Start must therefore succeed before the calls that use
 * ViewerState's windows.
 */
#include "viewer_harness.h"

#include <fstream>

#include "command_line.h"
#include "kernel/drive_map.h"
#include "readers/bmp_image.h"
#include "start_up.h"
#include "viewer_state.h"

namespace viewertest {

std::vector<unsigned char> SolidBmp8(int width, int height, BYTE red, BYTE green, BYTE blue) {
  std::vector<unsigned char> image(BmpPixels8 + BmpStride8(width) * height, 0);
  WriteBmpCoreHeader(image.data(), static_cast<USHORT>(width), static_cast<USHORT>(height), 8, nullptr, 0);
  // Palette entries take three bytes in the order blue, green, red, so entry 1 begins at offset 3.
  image[BmpPalette + 3] = blue;  // entry 1; every pel uses it
  image[BmpPalette + 4] = green;
  image[BmpPalette + 5] = red;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image[BmpPixels8 + y * BmpStride8(width) + x] = 1;
  }
  return image;
}

// x and y must lie inside the screen; on a 640 wide one, (3, 2) reads pel 2 * 640 + 3 = 1283.
RGB Screen::At(int x, int y) const { return colours[pels[static_cast<size_t>(y) * width + x]]; }

bool Screen::IsBlack(int x, int y) const {
  const RGB c = At(x, y);
  return c.bRed == 0 && c.bGreen == 0 && c.bBlue == 0;
}

bool ReadScreen(const std::filesystem::path& file, Screen* screen) {
  const std::vector<unsigned char> bytes = testenv::ReadFile(file);
  if (bytes.size() < BmpPixels8 || bytes[0] != 'B' || bytes[1] != 'M' || GetU16(&bytes[BmpBitCount]) != 8) {
    return false;
  }
  screen->width = GetU16(&bytes[BmpWidth]);
  screen->height = GetU16(&bytes[BmpHeight]);
  const size_t stride = BmpStride8(screen->width);
  const size_t bits = GetU32(&bytes[BmpBitsOffset]);
  // Checked before the rows are read, since offset, width and height come from the file; the
  // screen's size is already overwritten when this returns false.
  if (bits + stride * screen->height > bytes.size()) return false;
  screen->colours.resize(256);
  for (int i = 0; i < 256; ++i) {
    screen->colours[i] = RGB{bytes[BmpPalette + 3 * i], bytes[BmpPalette + 3 * i + 1], bytes[BmpPalette + 3 * i + 2]};
  }
  screen->pels.clear();
  for (int y = 0; y < screen->height; ++y) {
    const unsigned char* row = &bytes[bits + y * stride];
    // Only width bytes are kept, so the stride's padding does not reach At.
    screen->pels.insert(screen->pels.end(), row, row + screen->width);
  }
  return true;
}

SWP PositionOf(HWND window) {
  SWP position{};
  WinQueryWindowPos(window, &position);
  return position;
}

void ExpectPlace(HWND window, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  const SWP place = PositionOf(window);
  EXPECT_EQ(x, place.x);
  EXPECT_EQ(y, place.y);
  EXPECT_EQ(cx, place.cx);
  EXPECT_EQ(cy, place.cy);
}

std::string TextOf(HWND window) {
  CHAR text[256] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

ViewerTest::ViewerTest() {
  work_ = root_.root() / "c";
  clipboard_ = root_.root() / "clipboard";
  screenshot_ = root_.root() / "screen.bmp";
  std::filesystem::create_directories(root_.root() / "d");
  root_.Set("PM_METRICS", "640x480:4:20")
      .Set("PM_DRIVES", "C=" + root_.Path("c") + ";D=" + root_.Path("d"))
      .Set("PM_SCREENSHOT", screenshot_.string())
      .Apply();
  oldDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(work_);
  // The drives of this test's folders, not of the test before.
  kernel::ReloadDriveMap();
}

ViewerTest::~ViewerTest() {
  if (started_) CloseViewerWindow();
  unsetenv("PM_INPUT");
  // Runs before root_ is destroyed, so the process has left the temporary tree by then.
  std::filesystem::current_path(oldDirectory_);
}

void ViewerTest::Script(const std::string& text) {
  const std::filesystem::path file = root_.root() / "input.txt";
  std::ofstream(file) << text;
  setenv("PM_INPUT", file.c_str(), 1);
}

bool ViewerTest::Start(const std::vector<std::string>& arguments) {
  if (started_) CloseViewerWindow();
  // Stays false through a refused start, so the destructor closes nothing that did not open.
  started_ = false;
  std::vector<std::string> words{"quilvo"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<CHAR*> pointers;
  // Taken only once words is complete, because growing the vector could move the strings.
  for (std::string& w : words) pointers.push_back(w.data());
  ResetViewerState();
  ResolveProgramFile();
  if (!ReadCommandLine(static_cast<SHORT>(pointers.size()), pointers.data())) return false;
  if (!OpenViewerWindow()) return false;
  started_ = true;
  return true;
}

void ViewerTest::Paint() { WinSendMsg(ViewerState.client, WM_PAINT, 0, 0); }

void ViewerTest::RunLoop() { RunMessageLoop(); }

void ViewerTest::Command(USHORT id) {
  WinSendMsg(ViewerState.client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

Screen ViewerTest::TakeScreen() {
  // An old file must go, or a failed write would pass for a new screenshot.
  std::filesystem::remove(screenshot_);
  RunLoop();
  Screen screen;
  EXPECT_TRUE(ReadScreen(screenshot_, &screen)) << "no screenshot at " << screenshot_;
  return screen;
}

POINTL ViewerTest::ClientOrigin() const {
  const SWP frame = PositionOf(ViewerState.frame);
  const SWP client = PositionOf(ViewerState.client);
  // The client's position is relative to the frame, so the two are added.
  return POINTL{frame.x + client.x, frame.y + client.y};
}

}  // namespace viewertest
