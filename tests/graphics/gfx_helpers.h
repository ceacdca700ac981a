// Small fixtures for the graphics tests: reading and writing the 8-bit
// pels of the bitmap selected in a space.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitmap_maker.h"
#include "platform/gpi.h"

namespace {

using testenv::InfoBlock;
using testenv::MakeBlankBitmap;
using testenv::MemorySpace;
using testenv::RowBytes;

// The 8-bit pels of the bitmap selected in ps, one byte per pel (no padding).
inline std::vector<BYTE> Pels8(HPS ps, LONG width, LONG height) {
  InfoBlock info(static_cast<USHORT>(width), static_cast<USHORT>(height), 8);
  std::vector<BYTE> rows(RowBytes(width, 8) * height);
  EXPECT_EQ(GpiQueryBitmapBits(ps, 0, height, rows.data(), info.get()), height);
  std::vector<BYTE> pels(static_cast<size_t>(width) * height);
  for (LONG y = 0; y < height; ++y)
    std::memcpy(pels.data() + width * y, rows.data() + RowBytes(width, 8) * y, width);
  return pels;
}

// Hands 8-bit pels (one byte each, bottom row first) to the selected bitmap,
// keeping its colour table.
inline void SetPels8(HPS ps, LONG width, LONG height, const std::vector<BYTE>& pels) {
  std::vector<BYTE> rows(RowBytes(width, 8) * height);
  for (LONG y = 0; y < height; ++y)
    std::memcpy(rows.data() + RowBytes(width, 8) * y, pels.data() + width * y, width);
  EXPECT_EQ(GpiSetBitmapBits(ps, 0, height, rows.data(), nullptr), height);
}

}  // namespace
