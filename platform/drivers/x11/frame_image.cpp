#include "drivers/x11/frame_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/colours.h"
#include "graphics/screen.h"
#include "kernel/parallel_bands.h"

namespace drv {
namespace {

// An 8-bit colour component placed in a visual's mask.
uint32_t Component(BYTE value, unsigned long mask) {
  // The value is widened or narrowed to the mask's bit count and then moved into place. 0x80 gives
  // 0x800000 in the mask 0xFF0000; in the ten-bit mask 0x3FF00000 it becomes 0x200 and then
  // 0x20000000.
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return static_cast<uint32_t>(scaled << shift) & static_cast<uint32_t>(mask);
}

// X pixels a band of a take makes at least: a thread of its own pays for
// itself from a quarter of a megabyte of fresh memory (an 800 x 533
// picture's frame: 1.6 -> 1.0 ms in seven bands), and costs nothing on
// memory already made; a button or an exposure strip stays on one thread.
constexpr LONG kLeastPixelsPerBand = 64 * 1024;

}  // namespace

bool PixelFormat::Set(Display* display, Visual* visual, int depth, std::string* error) {
  int formats = 0;
  XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
  int bitsPerPixel = 0;
  for (int i = 0; i < formats; ++i) {
    if (list[i].depth == depth) bitsPerPixel = list[i].bits_per_pixel;
  }
  if (list != nullptr) XFree(list);
  if (visual->c_class != TrueColor || (depth != 24 && depth != 32) || bitsPerPixel != 32) {
    *error = "the X screen's visual is not TrueColor of depth 24 or 32 (depth " + std::to_string(depth) +
             "); start the X server with 24-bit colour";
    return false;
  }
  const unsigned long colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
  const uint32_t opaque = depth == 32 ? ~static_cast<uint32_t>(colourBits) : 0;
  const RGB* colours = gfx::DeviceTable();
  for (int i = 0; i < 256; ++i) {
    pixelOf[i] = Component(colours[i].bRed, visual->red_mask) | Component(colours[i].bGreen, visual->green_mask) |
                 Component(colours[i].bBlue, visual->blue_mask) | opaque;
  }
  return true;
}

FrameImage::FrameImage(Display* display, Visual* visual, int depth, const PixelFormat* format, SegmentKind segments)
    : display_(display), visual_(visual), depth_(depth), format_(format), segments_(segments) {}

FrameImage::~FrameImage() { Release(); }

void FrameImage::Release() {
  if (shared_.base != nullptr) {
    if (inFlight_) XSync(display_, False);
    DetachRows(display_, &shared_);
  }
  for (XImage* image : images_) {
    image->data = nullptr;  // the pixels are the shared rows' or the vector's
    XDestroyImage(image);
  }
  images_.clear();
  std::vector<uint32_t>().swap(plain_);
  pixels_ = nullptr;
  stride_ = rows_ = 0;
}

// The memory held takes a new size that fits in its rows (and is not four
// times too large, which would keep memory for nothing): the pixels stay
// where they are, no fresh memory for the kernel to clear nor new segments
// for the server to fault in.
bool FrameImage::Holds(int width, int height) const {
  return pixels_ != nullptr && width <= stride_ && height <= rows_ &&
         static_cast<size_t>(width) * height >= static_cast<size_t>(stride_) * rows_ / 4;
}

// A header for each piece of the shared rows, each as wide as a row.
bool FrameImage::AllocateShared(int width, int height) {
  // The server may refuse (a server on another machine): the plain image then.
  if (!AttachRows(display_, segments_, static_cast<size_t>(width) * 4, height, &shared_)) {
    segments_ = SegmentKind::Plain;
    return false;
  }
  segments_ = shared_.kind;
  for (int first = 0, piece = 0; first < height; first += shared_.rowsPerPiece, ++piece) {
    const int rows = std::min(shared_.rowsPerPiece, height - first);
    XShmSegmentInfo* segment = &shared_.pieces[static_cast<size_t>(piece)];
    XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, segment->shmaddr,
                                    segment, static_cast<unsigned>(width), static_cast<unsigned>(rows));
    if (image != nullptr) images_.push_back(image);
    if (image == nullptr || static_cast<size_t>(image->bytes_per_line) != shared_.rowBytes) {
      Release();  // not the packed rows the pixels are written in
      return false;
    }
  }
  pixels_ = reinterpret_cast<uint32_t*>(shared_.base);
  return true;
}

void FrameImage::AllocatePlain(int width, int height) {
  plain_.assign(static_cast<size_t>(width) * height, 0);
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(plain_.data()), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, width * 4);
  if (image == nullptr) {
    Release();
    return;
  }
  // The pixels are written as numbers of this machine; Xlib reorders them
  // for a server of the other byte order.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  images_.push_back(image);
  pixels_ = plain_.data();
}

void FrameImage::Show(const RECTL& shown, int scale) {
  shown_ = shown;
  scale_ = scale;
  // A size of at least 1 is kept because X has no empty images. A rectangle of 640 by 480 pels at
  // scale 2 wants 1280 by 960.
  wantWidth_ = std::max<int>(1, static_cast<int>(shown.xRight - shown.xLeft) * scale);
  wantHeight_ = std::max<int>(1, static_cast<int>(shown.yTop - shown.yBottom) * scale);
}

void FrameImage::FillBlack(int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    std::fill(pixels_ + static_cast<size_t>(y) * stride_ + left, pixels_ + static_cast<size_t>(y) * stride_ + right,
              format_->pixelOf[0]);
}

// The pixels are made at the size shown when they are first needed, so that
// the sizes a frame passes through before it is presented cost nothing.
// What stays of the old pixels is kept, anchored at the top left as X
// windows are; the rest is black.
void FrameImage::Ready() {
  const int width = wantWidth_, height = wantHeight_;
  if (pixels_ != nullptr && width == width_ && height == height_) return;
  if (inFlight_) XSync(display_, False);
  inFlight_ = false;
  const int keptWidth = pixels_ != nullptr ? std::min(width, width_) : 0;
  const int keptHeight = pixels_ != nullptr ? std::min(height, height_) : 0;
  if (Holds(width, height)) {
    FillBlack(keptWidth, 0, width, keptHeight);
    FillBlack(0, keptHeight, width, height);
    width_ = width;
    height_ = height;
    return;
  }
  std::vector<uint32_t> kept(static_cast<size_t>(keptWidth) * keptHeight);
  for (int y = 0; y < keptHeight; ++y)
    std::memcpy(kept.data() + static_cast<size_t>(y) * keptWidth, pixels_ + static_cast<size_t>(y) * stride_,
                static_cast<size_t>(keptWidth) * 4);
  Release();
  if (segments_ == SegmentKind::Plain || !AllocateShared(width, height)) AllocatePlain(width, height);
  if (pixels_ == nullptr) return;
  stride_ = width_ = width;
  rows_ = height_ = height;
  // Fresh memory is all zeros: black unless the visual has alpha bits.
  if (format_->pixelOf[0] != 0) FillBlack(0, 0, width, height);
  for (int y = 0; y < keptHeight; ++y)
    std::memcpy(pixels_ + static_cast<size_t>(y) * stride_, kept.data() + static_cast<size_t>(y) * keptWidth,
                static_cast<size_t>(keptWidth) * 4);
}

void FrameImage::Take(Drawable window, GC gc, const RECTL& screen) {
  const LONG left = std::max<LONG>({screen.xLeft, shown_.xLeft, 0});
  const LONG right = std::min({screen.xRight, shown_.xRight, gfx::ScreenWidth()});
  const LONG bottom = std::max<LONG>({screen.yBottom, shown_.yBottom, 0});
  const LONG top = std::min({screen.yTop, shown_.yTop, gfx::ScreenHeight()});
  if (left >= right || bottom >= top) return;
  Ready();
  if (pixels_ == nullptr) return;
  if (inFlight_) {
    XSync(display_, False);
    inFlight_ = false;
  }
  const int x0 = static_cast<int>(left - shown_.xLeft) * scale_;
  const int count = static_cast<int>(right - left);
  // Rows in bands on the cores for a large rectangle: the lookups and, in
  // fresh memory, the kernel's first touch of each page go side by side.
  // One of two full rounds of bands or more (from 2 megapixels) goes in two
  // halves, the upper put as soon as it is made, so that the server copies
  // it while the lower one is made (a 12 MP frame's first present 14.5 ->
  // 11 ms); a smaller one gained nothing so.
  const LONG pixelsPerRow = static_cast<LONG>(count) * scale_ * scale_;
  const LONG leastPerBand = std::max<LONG>(1, kLeastPixelsPerBand / pixelsPerRow);
  const LONG rows = top - bottom;
  const LONG parts = window != 0 && rows >= 4 * kernel::kMostBands * leastPerBand ? 2 : 1;
  for (LONG part = 0; part < parts; ++part) {
    const LONG upper = top - rows * part / parts, lower = top - rows * (part + 1) / parts;
    kernel::ForEachBand(upper - lower, leastPerBand,
                        [&](LONG begin, LONG end) { TakeRows(left, count, lower + begin, lower + end); });
    if (window == 0) continue;
    Put(window, gc, x0, static_cast<int>(shown_.yTop - upper) * scale_, count * scale_,
        static_cast<int>(upper - lower) * scale_);
    if (part + 1 < parts) XFlush(display_);
  }
}

void FrameImage::TakeRows(LONG left, int count, LONG bottom, LONG top) {
  const uint32_t* pixelOf = format_->pixelOf;
  const BYTE* pels = gfx::ScreenPels();
  const LONG screenWidth = gfx::ScreenWidth();
  const int s = scale_;
  const int x0 = static_cast<int>(left - shown_.xLeft) * s;
  for (LONG y = bottom; y < top; ++y) {
    const BYTE* from = pels + static_cast<size_t>(y) * screenWidth + left;
    const int row = static_cast<int>(shown_.yTop - 1 - y) * s;
    uint32_t* to = pixels_ + static_cast<size_t>(row) * stride_ + x0;
    if (s == 1) {
      for (int i = 0; i < count; ++i) to[i] = pixelOf[from[i]];
      continue;
    }
    for (int i = 0; i < count; ++i) std::fill_n(to + i * s, s, pixelOf[from[i]]);
    for (int r = 1; r < s; ++r)
      std::memcpy(to + static_cast<size_t>(r) * stride_, to, static_cast<size_t>(count) * s * 4);
  }
}

void FrameImage::Put(Drawable window, GC gc, int x, int y, int width, int height) {
  Ready();
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
  if (left >= right || top >= bottom || pixels_ == nullptr) return;
  const auto w = static_cast<unsigned>(right - left);
  if (!SharedMemory()) {
    XPutImage(display_, window, gc, images_[0], left, top, left, top, w, static_cast<unsigned>(bottom - top));
    return;
  }
  // Each piece's part of the rows from its own segment.
  for (size_t piece = 0; piece < images_.size(); ++piece) {
    const int first = static_cast<int>(piece) * shared_.rowsPerPiece;
    const int from = std::max(top, first), to = std::min(bottom, first + images_[piece]->height);
    if (from < to)
      XShmPutImage(display_, window, gc, images_[piece], left, from - first, left, from, w,
                   static_cast<unsigned>(to - from), False);
  }
  inFlight_ = true;
}

void FrameImage::PutWhole(Drawable window, GC gc) {
  if (pixels_ != nullptr) Put(window, gc, 0, 0, wantWidth_, wantHeight_);
}

}  // namespace drv
