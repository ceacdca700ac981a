/*
 * Converts 8-bit pels to the visual's pixels in a vector that an XImage points into, and sends
 * rectangles of it to a window. Create must succeed first, as it sets up the image and the masks;
 * Update then converts a rectangle and passes it to Put, which can also repaint alone from the
 * pixels kept.
 */
#include "drivers/x11/window_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

#include "graphics/screen.h"

namespace drv {
namespace {

// An 8-bit colour component placed in a visual's mask.
uint32_t Component(BYTE value, unsigned long mask) {
  // Mask 0xF800 has shift 11 and 5 bits: value 255 becomes 255 >> 3 = 31, then 31 << 11 = 0xF800.
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t scaled = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return static_cast<uint32_t>(scaled << shift) & static_cast<uint32_t>(mask);
}

}  // namespace

bool WindowImage::Create(Display* display, Visual* visual, int depth, LONG width, LONG height,
                         std::string* error) {
  if (visual->c_class != TrueColor || (depth != 24 && depth != 32)) {
    *error = "the X screen's visual is not TrueColor of depth 24 or 32 (depth " + std::to_string(depth) +
             "); start the X server with 24-bit colour";
    return false;
  }
  display_ = display;
  width_ = width;
  height_ = height;
  // The image keeps this vector's data pointer, so the vector must not be resized while the image
  // is in use.
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                        reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 32, static_cast<int>(width * 4));
  // A server may pack depth 24 into three bytes a pixel, which rows of uint32_t would not fit.
  if (image_ == nullptr || image_->bits_per_pixel != 32) {
    *error = "the X server keeps no 32-bit pixels for depth " + std::to_string(depth);
    return false;
  }
  // The pixels are written as numbers of this machine; Xlib reorders them
  // for the server when it has the other byte order.
  image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  redMask_ = visual->red_mask;
  greenMask_ = visual->green_mask;
  blueMask_ = visual->blue_mask;
  colourBits_ = redMask_ | greenMask_ | blueMask_;
  opaque_ = depth == 32 ? ~static_cast<uint32_t>(colourBits_) : 0;
  std::fill(pixels_.begin(), pixels_.end(), opaque_);
  return true;
}

WindowImage::~WindowImage() {
  if (image_ == nullptr) return;
  image_->data = nullptr;  // the pixels are the vector's
  XDestroyImage(image_);
}

void WindowImage::Update(Drawable window, GC gc, const RECTL& screen) {
  const LONG left = std::max<LONG>(screen.xLeft, 0);
  const LONG right = std::min({screen.xRight, width_, gfx::ScreenWidth()});
  const LONG bottom = std::max<LONG>(screen.yBottom, 0);
  const LONG top = std::min({screen.yTop, height_, gfx::ScreenHeight()});
  if (left >= right || bottom >= top) return;

  const RGB* colours = gfx::DeviceColourTable();
  // Built anew at each call, so a changed colour table shows only in rectangles updated after the
  // change.
  uint32_t pixelOf[256];
  for (int i = 0; i < 256; ++i) {
    pixelOf[i] = Component(colours[i].bRed, redMask_) | Component(colours[i].bGreen, greenMask_) |
                 Component(colours[i].bBlue, blueMask_) | opaque_;
  }
  const BYTE* pels = gfx::ScreenPels();
  const LONG screenWidth = gfx::ScreenWidth();
  for (LONG y = bottom; y < top; ++y) {
    const BYTE* from = pels + static_cast<size_t>(y) * screenWidth;
    // Turns the row over: with height_ 480, y 0 goes to row 479.
    uint32_t* to = pixels_.data() + static_cast<size_t>(height_ - 1 - y) * width_;
    for (LONG x = left; x < right; ++x) to[x] = pixelOf[from[x]];
  }
  // The exclusive top gives the first row: height_ 480, yBottom 10 and yTop 30 put 20 rows from
  // row 450.
  Put(window, gc, left, height_ - top, right - left, top - bottom);
}

void WindowImage::Put(Drawable window, GC gc, int x, int y, int width, int height) {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min<int>(x + width, width_), bottom = std::min<int>(y + height, height_);
  if (left >= right || top >= bottom) return;
  XPutImage(display_, window, gc, image_, left, top, left, top, static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top));
}

}  // namespace drv
