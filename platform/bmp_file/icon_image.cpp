/*
 * Turns a BMP image in memory into ARGB pels, top row first. ReadIconImage parses the image,
 * checks that its whole rows lie inside it, and takes each pel through PelOf. A masked icon is
 * read twice per pel, once for the colour and once for the mask.
 */
#include "platform/icon_image.h"

namespace {

// The colour index or colour of one pel of a stored row.
RGB PelOf(const BmpPicture& p, const BYTE* row, unsigned x, unsigned* index) {
  if (p.layout.bitCount == 24) return RGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  const unsigned bits = p.layout.bitCount;
  const unsigned bit = x * bits;
  *index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  return p.colours[*index];
}

}  // namespace

bool IsMaskedIcon(const BmpLayout& layout) {
  return layout.bitCount == 1 && layout.height == 2 * layout.width;
}

bool ReadIconImage(const BYTE* image, size_t size, IconImage* icon) {
  BmpPicture p;
  if (image == nullptr || !ParseBmpImage(image, size, &p) || !IsBitmapDepth(p.layout.bitCount) ||
      p.layout.bitsOffset + p.bitsSize > size)
    return false;
  const BmpLayout& l = p.layout;
  const bool masked = IsMaskedIcon(l);
  icon->width = l.width;
  icon->height = masked ? l.height / 2 : l.height;
  icon->argb.clear();
  icon->argb.reserve(static_cast<size_t>(icon->width) * icon->height);
  // Rows are stored bottom-up: the image's rows first, then the mask's.
  const auto row = [&](unsigned stored) { return image + l.bitsOffset + static_cast<size_t>(l.rowBytes) * stored; };
  for (unsigned y = 0; y < icon->height; ++y) {
    // At height 32, y = 0 reads stored row 31, and its mask is row 63.
    const unsigned stored = icon->height - 1 - y;
    for (unsigned x = 0; x < icon->width; ++x) {
      unsigned index = 0, maskBit = 0;
      const RGB c = PelOf(p, row(stored), x, &index);
      if (masked) PelOf(p, row(stored + icon->height), x, &maskBit);
      // A mask bit of 1 makes the pel transparent but keeps its colour.
      const uint32_t alpha = masked && maskBit == 1 ? 0 : 0xFF;
      icon->argb.push_back(alpha << 24 | static_cast<uint32_t>(c.bRed) << 16 | static_cast<uint32_t>(c.bGreen) << 8 |
                           c.bBlue);
    }
  }
  return true;
}
