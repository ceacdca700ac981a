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
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return static_cast<uint32_t>(scaled << shift) & static_cast<uint32_t>(mask);
}

// X pixels a band of a take makes at least: a thread of its own pays for
// itself only on a rectangle of some megabytes (a whole picture's frame), never
// on a button's or an exposure strip's.
constexpr LONG kLeastPixelsPerBand = 256 * 1024;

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
  if (segment_.info.shmaddr != nullptr) {
    if (inFlight_) XSync(display_, False);
    DetachSegment(display_, &segment_);
  }
  if (image_ != nullptr) DropHeader();
  pixels_ = nullptr;
  capacity_ = 0;
}

void FrameImage::DropHeader() {
  image_->data = nullptr;  // the pixels are the segment's or the vector's
  XDestroyImage(image_);
  image_ = nullptr;
}

// The pixels already held take the new size when they are large enough
// (and not four times too large, which would keep memory for nothing): a
// new image header over the same segment or vector, no fresh memory for
// the kernel to clear nor a new segment for the server to fault in.
bool FrameImage::Reshape(int width, int height) {
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  if (image_ == nullptr || bytes > capacity_ || bytes < capacity_ / 4) return false;
  DropHeader();
  if (segment_.info.shmaddr != nullptr) {
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, segment_.info.shmaddr,
                             &segment_.info,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ != nullptr && static_cast<size_t>(image_->bytes_per_line) != static_cast<size_t>(width) * 4) {
      DropHeader();  // not the packed rows the pixels are written in
    }
  } else {
    image_ = PlainImage(width, height);
  }
  if (image_ == nullptr) {
    Release();
    return false;
  }
  return true;
}

bool FrameImage::AllocateShared(int width, int height) {
  XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_.info,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
  // The server may refuse (a server on another machine): the plain image then.
  if (!AttachSegment(display_, segments_, bytes, &segment_)) {
    XDestroyImage(image);
    segments_ = SegmentKind::Plain;
    return false;
  }
  segments_ = segment_.kind;
  image->data = segment_.info.shmaddr;
  image_ = image;
  pixels_ = reinterpret_cast<uint32_t*>(segment_.info.shmaddr);
  capacity_ = bytes;
  return true;
}

XImage* FrameImage::PlainImage(int width, int height) {
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(plain_.data()), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, width * 4);
  // The pixels are written as numbers of this machine; Xlib reorders them
  // for a server of the other byte order.
  if (image != nullptr) image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return image;
}

void FrameImage::AllocatePlain(int width, int height) {
  plain_.assign(static_cast<size_t>(width) * height, 0);
  image_ = PlainImage(width, height);
  pixels_ = plain_.data();
  capacity_ = plain_.size() * 4;
}

void FrameImage::Show(const RECTL& shown, int scale) {
  shown_ = shown;
  scale_ = scale;
  wantWidth_ = std::max<int>(1, static_cast<int>(shown.xRight - shown.xLeft) * scale);
  wantHeight_ = std::max<int>(1, static_cast<int>(shown.yTop - shown.yBottom) * scale);
}

// The pixels are made at the size shown when they are first needed, so that
// the sizes a frame passes through before it is presented cost nothing.
void FrameImage::Ready() {
  const int width = wantWidth_, height = wantHeight_;
  if (image_ != nullptr && width == width_ && height == height_) return;
  // What stays of the old pixels, anchored at the top left as X windows are.
  std::vector<uint32_t> kept;
  const int keptWidth = std::min(width, width_), keptHeight = std::min(height, height_);
  if (pixels_ != nullptr) {
    if (inFlight_) XSync(display_, False);
    kept.resize(static_cast<size_t>(std::max(keptWidth, 0)) * std::max(keptHeight, 0));
    for (int y = 0; y < keptHeight; ++y)
      std::memcpy(kept.data() + static_cast<size_t>(y) * keptWidth, pixels_ + static_cast<size_t>(y) * width_,
                  static_cast<size_t>(keptWidth) * 4);
  }
  const bool reshaped = Reshape(width, height);

  if (!reshaped) {
    Release();
    if (segments_ == SegmentKind::Plain || !AllocateShared(width, height)) AllocatePlain(width, height);
  }
  width_ = width;
  height_ = height;
  // Fresh shared memory is all zeros: black unless the visual has alpha bits.
  const uint32_t black = format_->pixelOf[0];
  if (reshaped || black != 0 || !SharedMemory())
    std::fill(pixels_, pixels_ + static_cast<size_t>(width) * height, black);
  for (int y = 0; y < keptHeight && !kept.empty(); ++y)
    std::memcpy(pixels_ + static_cast<size_t>(y) * width, kept.data() + static_cast<size_t>(y) * keptWidth,
                static_cast<size_t>(keptWidth) * 4);
  inFlight_ = false;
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
  const LONG pixelsPerRow = static_cast<LONG>(count) * scale_ * scale_;
  kernel::ForEachBand(top - bottom, std::max<LONG>(1, kLeastPixelsPerBand / pixelsPerRow),
                      [&](LONG begin, LONG end) { TakeRows(left, count, bottom + begin, bottom + end); });
  if (window != 0)
    Put(window, gc, x0, static_cast<int>(shown_.yTop - top) * scale_, count * scale_,
        static_cast<int>(top - bottom) * scale_);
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
    uint32_t* to = pixels_ + static_cast<size_t>(row) * width_ + x0;
    if (s == 1) {
      for (int i = 0; i < count; ++i) to[i] = pixelOf[from[i]];
      continue;
    }
    for (int i = 0; i < count; ++i) std::fill_n(to + i * s, s, pixelOf[from[i]]);
    for (int r = 1; r < s; ++r) std::memcpy(to + static_cast<size_t>(r) * width_, to, static_cast<size_t>(count) * s * 4);
  }
}

void FrameImage::Put(Drawable window, GC gc, int x, int y, int width, int height) {
  Ready();
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
  if (left >= right || top >= bottom || image_ == nullptr) return;
  const auto w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
  if (SharedMemory()) XShmPutImage(display_, window, gc, image_, left, top, left, top, w, h, False);
  else XPutImage(display_, window, gc, image_, left, top, left, top, w, h);
  inFlight_ = SharedMemory();
}

}  // namespace drv
