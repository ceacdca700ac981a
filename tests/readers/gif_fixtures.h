// GIF files written byte by byte: a one-pixel picture and the parts to bend
// it into cut, lying or malformed files.
#pragma once

#include <cstdint>
#include <string>

#include "picture_fixtures.h"

namespace giffixtures {

using testenv::Append16;
using testenv::Bytes;

inline void Append(Bytes& out, const Bytes& part) { out.insert(out.end(), part.begin(), part.end()); }

// "GIF89a" and the logical screen; flags 0x80 with a global table of two
// entries (white and red), 0 without one.
inline Bytes Screen(uint32_t width, uint32_t height, unsigned char flags = 0x80) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Append16(out, width);
  Append16(out, height);
  Append(out, {flags, 0, 0});
  if (flags & 0x80) Append(out, {255, 255, 255, 255, 0, 0});
  return out;
}

struct Frame {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 1;
  uint32_t height = 1;
  unsigned char flags = 0;  // 0x40 interlaced
};

inline Bytes Descriptor(const Frame& f) {
  Bytes out = {','};
  for (uint32_t v : {f.left, f.top, f.width, f.height}) Append16(out, v);
  out.push_back(f.flags);
  return out;
}

// Code size 2, one block of the codes clear, index, end: one pixel of index
// 0 to 3.
inline Bytes OnePixel(int index) {
  return {2, 2, static_cast<unsigned char>(0x44 | (index << 3)), 0x01, 0};
}

inline Bytes Gif(const Bytes& screen, const Frame& frame, const Bytes& data) {
  Bytes out = screen;
  Append(out, Descriptor(frame));
  Append(out, data);
  out.push_back(';');
  return out;
}

}  // namespace giffixtures
