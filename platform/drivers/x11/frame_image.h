// A frame's own X pixels: the part of the layer's screen the frame's X
// window shows, turned into the pixels of a TrueColor visual through the
// device colour table, each layer pel scale x scale X pixels, rows top-down
// as X has them, a large rectangle in bands of rows on the cores. Kept in
// shared memory (shared_segment.h) and put with MIT-SHM where the server
// offers it, else put with XPutImage. The pixels stay the frame's own when
// another frame of the program covers it on the layer's screen. Their
// memory is kept across sizes and pictures: a new size no wider and no
// taller than the memory's rows takes it over, the pixels where they are;
// a wider or taller one, or one of less than a quarter of its pixels,
// makes new memory.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/x11/shared_segment.h"
#include "platform/types.h"

namespace drv {

// The visual's pixel for each device colour.
struct PixelFormat {
  uint32_t pixelOf[256] = {};
  // Checks the visual: only TrueColor of depth 24 or 32 with 32-bit pixels
  // will do; false with the reason in *error for any other.
  bool Set(Display* display, Visual* visual, int depth, std::string* error);
};

class FrameImage {
 public:
  // Shared memory of the kind given where the server takes it, else the
  // plain put.
  FrameImage(Display* display, Visual* visual, int depth, const PixelFormat* format, SegmentKind segments);
  ~FrameImage();
  FrameImage(const FrameImage&) = delete;
  FrameImage& operator=(const FrameImage&) = delete;

  // The image shows the layer's screen rectangle shown (exclusive right and
  // top) at scale; pixels of the part that stays are kept (the new size is
  // made when the pixels are next needed).
  void Show(const RECTL& shown, int scale);
  // Takes the screen surface's rectangle (layer screen coordinates) into the
  // image, where it overlaps what the image shows, and puts it on window
  // (none: 0).
  void Take(Drawable window, GC gc, const RECTL& screen);
  // Puts the image's rectangle (X pixels, window coordinates) on window again.
  void Put(Drawable window, GC gc, int x, int y, int width, int height);
  // Puts the whole image on window where its pixels are made (the frame
  // was presented); nothing otherwise.
  void PutWhole(Drawable window, GC gc);
  // The server has read every put: the pixels may change again.
  void Settled() { inFlight_ = false; }

  // Rows as far apart as the size the memory was made at.
  const uint32_t* Pixels() const { return pixels_; }
  // The kind of the shared memory the pixels are in (Plain: not shared).
  SegmentKind Segment() const { return shared_.kind; }

 private:
  bool SharedMemory() const { return shared_.base != nullptr; }
  void Ready();
  bool Holds(int width, int height) const;
  bool AllocateShared(int width, int height);
  void AllocatePlain(int width, int height);
  void Release();
  // Black pixels in the rectangle (X pixels, exclusive right and bottom).
  void FillBlack(int left, int top, int right, int bottom);
  // Turns the screen's rows [bottom, top) of count pels from left into the
  // image (rows of the part shown).
  void TakeRows(LONG left, int count, LONG bottom, LONG top);

  Display* display_;
  Visual* visual_;
  int depth_;
  const PixelFormat* format_;
  SegmentKind segments_;
  SharedRows shared_;
  std::vector<XImage*> images_;  // a header for each piece of the shared rows, or the plain pixels'
  std::vector<uint32_t> plain_;
  uint32_t* pixels_ = nullptr;
  int stride_ = 0, rows_ = 0;  // pixels from one row to the next, rows the memory holds
  int width_ = 0, height_ = 0;
  int wantWidth_ = 1, wantHeight_ = 1;
  RECTL shown_{0, 0, 0, 0};
  int scale_ = 1;
  bool inFlight_ = false;
};

}  // namespace drv
