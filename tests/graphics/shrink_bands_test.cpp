// Shrinks large enough to be cut into bands of rows on several cores come
// out byte for byte as the same shrink made one target row at a time (each
// such call one band on the calling thread), for every kind of source and
// target, factors from 1.05 to 5, odd sizes, clipped areas and a shrink
// within one surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics/colours.h"
#include "graphics/raster.h"
#include "graphics/shrink.h"
#include "graphics/surface.h"

namespace {

using gfx::Surface;

enum class Pels { DevicePatterns, Random, Greys, TwoColours };

// A surface of bitCount bits filled as pels says: 2 x 2 dither patterns of
// the device table in patches, random bytes, or random bytes shown on a
// table of greys (other than the device's); TwoColours is 1 bit of 0 and 1.
Surface MakeSource(LONG w, LONG h, USHORT bitCount, Pels pels) {
  Surface s;
  EXPECT_TRUE(gfx::AllocateSurface(&s, w, h, bitCount));
  static const BYTE patterns[][4] = {{172, 205, 201, 172}, {127, 128, 128, 127}, {223, 251, 251, 254},
                                     {4, 32, 32, 4},       {192, 224, 224, 224}, {116, 116, 116, 116}};
  uint32_t random = 12345;
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = s.Row(y);
    for (size_t i = 0; i < s.Stride(); ++i) {
      random = random * 1664525u + 1013904223u;
      const LONG x = static_cast<LONG>(i);
      switch (pels) {
        case Pels::DevicePatterns:
          row[i] = patterns[(x / 37 + y / 23) % 6][(y & 1) * 2 + (x & 1)];
          break;
        case Pels::TwoColours:
          row[i] = static_cast<BYTE>(random >> 31);
          break;
        default:
          row[i] = static_cast<BYTE>(random >> 24);
      }
    }
  }
  if (pels == Pels::Greys)
    for (int k = 0; k < 256; ++k) s.table[static_cast<size_t>(k)] = RGB{BYTE(k), BYTE(k), BYTE(k)};
  return s;
}

Surface Copy(const Surface& from) {
  Surface s;
  EXPECT_TRUE(gfx::AllocateSurface(&s, from.width, from.height, from.bitCount));
  s.table = from.table;
  std::memcpy(s.Row(0), from.Row(0), from.Stride() * static_cast<size_t>(from.height));
  return s;
}

struct Case {
  const char* what;
  LONG sw, sh;
  USHORT sourceBits;
  Pels pels;
  RECTL srcRect;
  LONG tw, th;
  USHORT targetBits;
  bool greyTarget;  // a target table of greys: colours matched to the nearest
  RECTL dstRect;
  RECTL clip;
  bool inPlace;  // the target is the source (tw, th and targetBits unused)
};

}  // namespace

TEST(ShrinkBands, BandsGiveTheBytesOfOneRowAtATime) {
  // Each big enough for two bands or more: a band takes about 64 K target
  // pels' work.
  const RECTL all{-100000, -100000, 100000, 100000};
  const Case cases[] = {
      {"device patterns / 1.05", 1051, 571, 8, Pels::DevicePatterns, {0, 0, 1051, 571}, 1001, 544, 8, false,
       {0, 0, 1001, 544}, all, false},
      {"device pels / 1.125, the fitted 3/8 decode", 1125, 608, 8, Pels::Random, {0, 0, 1125, 608}, 1000, 540,
       8, false, {0, 0, 1000, 540}, all, false},
      {"device pels / 1.6, odd sizes", 1201, 801, 8, Pels::Random, {0, 0, 1201, 801}, 751, 501, 8, false,
       {0, 0, 751, 501}, all, false},
      {"device patterns / 2.3, part read, frame off the target, clipped", 1620, 1010, 8, Pels::DevicePatterns,
       {7, 5, 1611, 1003}, 720, 450, 8, false, {-20, -9, 677, 425}, {13, 17, 650, 420}, false},
      {"device pels / 5", 2005, 1503, 8, Pels::Random, {0, 0, 2005, 1503}, 401, 301, 8, false, {0, 0, 401, 301},
       all, false},
      {"true colour / 1.3 onto true colour", 911, 651, 24, Pels::Random, {0, 0, 911, 651}, 701, 501, 24, false,
       {0, 0, 701, 501}, all, false},
      {"true colour / 1.7 onto the device", 1191, 851, 24, Pels::Random, {0, 0, 1191, 851}, 701, 501, 8, false,
       {0, 0, 701, 501}, all, false},
      {"grey table / 1.4 onto a grey table", 981, 701, 8, Pels::Greys, {0, 0, 981, 701}, 701, 501, 8, true,
       {0, 0, 701, 501}, all, false},
      {"4 bits / 2.5 onto the device", 1503, 1003, 4, Pels::Random, {0, 0, 1503, 1003}, 601, 401, 8, false,
       {0, 0, 601, 401}, all, false},
      {"two colours / 3 onto true colour", 1803, 1203, 1, Pels::TwoColours, {0, 0, 1803, 1203}, 601, 401, 24,
       false, {0, 0, 601, 401}, all, false},
      {"shrinking across, enlarging up", 1201, 301, 8, Pels::Random, {0, 0, 1201, 301}, 601, 701, 8, false,
       {0, 0, 601, 701}, all, false},
      {"within one surface / 1.5", 1500, 900, 8, Pels::Random, {0, 0, 1500, 900}, 0, 0, 0, false,
       {100, 50, 1100, 650}, {0, 0, 1400, 640}, true},
  };
  const RGB twoColours[2] = {{10, 200, 30}, {250, 40, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface source = MakeSource(c.sw, c.sh, c.sourceBits, c.pels);
    const RGB* colours = c.pels == Pels::TwoColours ? twoColours : nullptr;
    // The target, with pels of its own where nothing is written.
    Surface banded = c.inPlace ? Copy(source) : MakeSource(c.tw, c.th, c.targetBits, Pels::Random);
    if (c.greyTarget)
      for (int k = 0; k < 256; ++k) banded.table[static_cast<size_t>(k)] = RGB{BYTE(k), BYTE(k), BYTE(k)};
    Surface oneRowAtATime = Copy(banded);
    const RECTL area = gfx::Intersect(gfx::Intersect(c.dstRect, c.clip), RECTL{0, 0, banded.width, banded.height});
    const RECTL written = gfx::ShrinkBlit(&banded, c.dstRect, area, c.inPlace ? banded : source, c.srcRect, colours);
    ASSERT_FALSE(gfx::IsEmpty(written));
    // One row at a time reads the source as it was, also for the shrink within one surface.
    RECTL rowsWritten{0, 0, 0, 0};
    for (LONG y = area.yBottom; y < area.yTop; ++y) {
      const RECTL row = gfx::ShrinkBlit(&oneRowAtATime, c.dstRect, RECTL{area.xLeft, y, area.xRight, y + 1}, source,
                                        c.srcRect, colours);
      if (gfx::IsEmpty(row)) continue;
      if (gfx::IsEmpty(rowsWritten)) rowsWritten = row;
      rowsWritten.yTop = row.yTop;
    }
    EXPECT_EQ(written.xLeft, rowsWritten.xLeft);
    EXPECT_EQ(written.yBottom, rowsWritten.yBottom);
    EXPECT_EQ(written.xRight, rowsWritten.xRight);
    EXPECT_EQ(written.yTop, rowsWritten.yTop);
    for (LONG y = 0; y < banded.height; ++y)
      ASSERT_EQ(std::memcmp(banded.Row(y), oneRowAtATime.Row(y), banded.Stride()), 0) << "row " << y;
  }
}
