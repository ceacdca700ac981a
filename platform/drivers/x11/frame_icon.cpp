/*
 * Unpacks the icon resource from its BMP form into the flat list of numbers the window property
 * takes. ProgramIcon checks the layout first, then walks the rows and lets PixelOf resolve each
 * pixel, through the colour table or directly for 24 bits.
 */
#include "drivers/x11/frame_icon.h"

#include "platform/bmp_file.h"
#include "services/resources.h"

namespace drv {
namespace {

constexpr unsigned short kIconResource = 256;

// The colour of one pixel of a BMP row (1, 4, 8 or 24 bits).
RGB PixelOf(const BmpPicture& p, const BYTE* row, unsigned x) {
  if (p.layout.bitCount == 24) return RGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  const unsigned bits = p.layout.bitCount;
  const unsigned perByte = 8 / bits;
  // The leftmost pixel sits in the highest bits. With 4 bits, pixel 2 is in byte 1 at shift 4 and
  // pixel 3 in the same byte at shift 0.
  const unsigned shift = 8 - bits * (x % perByte + 1);
  const unsigned index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
  return p.colours[index];
}

}  // namespace

std::vector<unsigned long> ProgramIcon() {
  const res::Resource* r = res::Find(res::Pointer, kIconResource);
  BmpPicture p;
  if (r == nullptr || !ParseBmpImage(r->data, r->size, &p)) return {};
  const BmpLayout& l = p.layout;
  // PixelOf handles these depths only, and the rows are read straight from the resource, so the
  // picture data has to end inside it.
  if ((l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24) ||
      l.bitsOffset + p.bitsSize > r->size)
    return {};
  std::vector<unsigned long> icon{l.width, l.height};
  icon.reserve(2 + static_cast<size_t>(l.width) * l.height);
  for (unsigned y = l.height; y-- > 0;) {  // the file's rows run bottom-up
    const BYTE* row = r->data + l.bitsOffset + static_cast<size_t>(l.rowBytes) * y;
    for (unsigned x = 0; x < l.width; ++x) {
      const RGB c = PixelOf(p, row, x);
      // A BMP pixel carries no alpha here, so each one is made opaque.
      icon.push_back(0xFF000000ul | static_cast<unsigned long>(c.bRed) << 16 |
                     static_cast<unsigned long>(c.bGreen) << 8 | c.bBlue);
    }
  }
  return icon;
}

}  // namespace drv
