// The common in-memory picture: an OS/2 1.x BMP file image in one block.
#pragma once

#include "platform/types.h"

// Field offsets of a BmpImage.
enum BmpImageOffset : ULONG {
  BmpFileType = 0,      // "BM"
  BmpFileSize = 2,      // 32-bit
  BmpBitsOffset = 10,   // 32-bit
  BmpHeaderSize = 14,   // 32-bit, 12 for the core header
  BmpWidth = 18,        // 16-bit
  BmpHeight = 20,       // 16-bit
  BmpPlanes = 22,       // 16-bit
  BmpBitCount = 24,     // 16-bit
  BmpPalette = 26,      // 256 x (blue, green, red) in the 8-bit form
  BmpPixels8 = 794,     // pixel rows of the 8-bit form, bottom row first
};

// Row length of an 8-bit picture: one byte per pixel, padded to 4 bytes.
inline ULONG BmpStride8(ULONG width) { return ((width + 3) / 4) * 4; }

enum ReadOutcome : USHORT {
  Failed = 0,
  OwnPalette = 1,
  GreyRamp = 2,
  RawGrey = 3,
};

inline USHORT GetU16(const BYTE* p) { return static_cast<USHORT>(p[0] | (p[1] << 8)); }
inline ULONG GetU32(const BYTE* p) {
  return static_cast<ULONG>(p[0]) | (static_cast<ULONG>(p[1]) << 8) |
         (static_cast<ULONG>(p[2]) << 16) | (static_cast<ULONG>(p[3]) << 24);
}
inline void PutU16(BYTE* p, USHORT v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(BYTE* p, ULONG v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Writes the 26-byte file and core header of an 8-bit picture of w x h.
inline void WriteBmpHeader8(BYTE* image, USHORT width, USHORT height) {
  const ULONG size = BmpPixels8 + BmpStride8(width) * height;
  image[0] = 'B';
  image[1] = 'M';
  PutU32(image + BmpFileSize, size);
  PutU16(image + 6, 0);
  PutU16(image + 8, 0);
  PutU32(image + BmpBitsOffset, BmpPixels8);
  PutU32(image + BmpHeaderSize, 12);
  PutU16(image + BmpWidth, width);
  PutU16(image + BmpHeight, height);
  PutU16(image + BmpPlanes, 1);
  PutU16(image + BmpBitCount, 8);
}
