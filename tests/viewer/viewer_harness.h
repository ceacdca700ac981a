// Runs the viewer inside the test process on the null display, with every
// setting it touches (home, drives, clipboard, screenshot) in a temporary
// directory, and reads back what it shows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "isolated_env.h"

namespace viewertest {

// An 8-bit OS/2 BMP of width x height whose every pel has one colour.
std::vector<unsigned char> SolidBmp8(int width, int height, BYTE red, BYTE green, BYTE blue);

// A screenshot of the null display: the 8-bit screen with its colour table.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pels;  // rows bottom-up, width bytes each
  std::vector<RGB> colours;
  // The colour at screen coordinates (origin at the lower left).
  RGB At(int x, int y) const;
  bool IsBlack(int x, int y) const;
};
bool ReadScreen(const std::filesystem::path& file, Screen* screen);

// A frame's or window's position and size.
SWP PositionOf(HWND window);
// Expects the window at x, y with size cx x cy.
void ExpectPlace(HWND window, SHORT x, SHORT y, SHORT cx, SHORT cy);
std::string TextOf(HWND window);

class ViewerTest : public testing::Test {
 protected:
  ViewerTest();
  ~ViewerTest() override;

  // Runs start-up with the words (word 0 is added) in the working directory.
  // False when start-up refused.
  bool Start(const std::vector<std::string>& arguments);
  // Sends WM_PAINT to the client, as the paint the queue would make.
  void Paint();
  // Runs the message loop until the input script (if any) is done and the
  // viewer is asked to close; the screenshot file is written at its end.
  void RunLoop();
  // Sends a push-button command.
  void Command(USHORT id);
  // Runs the loop to its end and reads the screenshot.
  Screen TakeScreen();
  // Sets the input script that the next Start's session reads.
  void Script(const std::string& text);

  // The client's lower-left corner on the screen.
  POINTL ClientOrigin() const;
  std::filesystem::path ClipboardFile() const { return clipboard_ / "bitmap.bmp"; }

  testenv::IsolatedEnvironment root_;  // applied to this process
  std::filesystem::path work_;       // the working directory (drive C:)
  std::filesystem::path clipboard_;  // PM_CLIPBOARD
  std::filesystem::path screenshot_;

 private:
  std::filesystem::path oldDirectory_;
  bool started_ = false;
};

}  // namespace viewertest
