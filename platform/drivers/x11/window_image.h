// The X window's copy of the screen: the 8-bit screen surface turned into
// the pixels of a TrueColor visual (through the device colour table), rows
// top-down as X has them, and put on the window a rectangle at a time.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace drv {

class WindowImage {
 public:
  // For a window of the given size on a visual of the given depth. Only
  // TrueColor visuals of depth 24 or 32 with 32-bit pixels will do: false
  // with the reason in *error for any other.
  bool Create(Display* display, Visual* visual, int depth, LONG width, LONG height, std::string* error);
  ~WindowImage();

  // Takes the screen surface's rectangle (screen coordinates, exclusive
  // right and top) into the image and puts it on the window.
  void Update(Drawable window, GC gc, const RECTL& screen);
  // Puts the image's rectangle (window coordinates, rows top-down) on the
  // window again, as it was last updated; clipped to the image.
  void Put(Drawable window, GC gc, int x, int y, int width, int height);

  // The pixel bits of the visual's colours, all set: XOR with them inverts.
  unsigned long ColourBits() const { return colourBits_; }

 private:
  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  std::vector<uint32_t> pixels_;
  LONG width_ = 0;
  LONG height_ = 0;
  unsigned long redMask_ = 0, greenMask_ = 0, blueMask_ = 0;
  unsigned long colourBits_ = 0;
  uint32_t opaque_ = 0;  // alpha bits of a 32-bit visual
};

}  // namespace drv
