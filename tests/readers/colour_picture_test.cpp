// The colour picture: pictures of up to 256 colours keep them exactly,
// others get colours of their own with error diffusion, near the picture in
// every 8 x 8 block; its block is made before any row comes, and rows held
// or handed over twice give the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "colour_picture.h"
#include "display/huge.h"
#include "readers/reader.h"

namespace {

using Pel = std::function<void(int x, int y, BYTE* rgb)>;

struct Reduced {
  ReadOutcome outcome = Failed;
  int width = 0;
  int height = 0;
  std::vector<BYTE> image;  // header, palette, rows
  const BYTE* Colour(int x, int y) const {
    const size_t stride = (size_t(width) + 3) / 4 * 4;
    const BYTE index = image[BmpPixels8 + (height - 1 - y) * stride + x];
    return image.data() + BmpPalette + 3 * index;  // blue, green, red
  }
};

// Hands the picture's rows to the colour picture from the given source.
Reduced Reduce(int width, int height, const Pel& pel, ColourRowsFrom from) {
  Reduced reduced;
  reduced.width = width;
  reduced.height = height;
  USHORT passes = 0;
  if (!StartColourPicture(USHORT(width), USHORT(height), from, 0, &passes)) return reduced;
  std::vector<BYTE> row(3 * size_t(width));
  for (USHORT pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pel(x, y, &row[3 * x]);
      TakeColourRow(row.data());
    }
  BYTE* image = nullptr;
  reduced.outcome = FinishColourPicture(&image);
  if (reduced.outcome == Failed) return reduced;
  reduced.image.assign(image, image + BmpPixels8 + (size_t(width) + 3) / 4 * 4 * height);
  FreeHuge();
  return reduced;
}

void Photo(int x, int y, BYTE* rgb) {
  rgb[0] = BYTE(40 + x * 180 / 199);
  rgb[1] = BYTE(30 + (x + 2 * y) * 200 / 600 + ((x * 7 + y * 13) % 5));
  rgb[2] = BYTE(230 - y * 190 / 199 + ((x * y) % 3));
}

TEST(ColourPicture, AtMost256ColoursAreKeptExactly) {
  const auto pel = [](int x, int y, BYTE* rgb) {
    const int c = (x / 3 + 16 * (y / 5)) % 256;
    rgb[0] = BYTE(c), rgb[1] = BYTE(255 - c), rgb[2] = BYTE(c * 7);
  };
  const Reduced reduced = Reduce(48, 80, pel, DecodedRows);
  ASSERT_EQ(reduced.outcome, OwnPalette);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 48; ++x) {
      BYTE want[3];
      pel(x, y, want);
      const BYTE* got = reduced.Colour(x, y);
      ASSERT_EQ(got[2], want[0]) << x << "," << y;
      ASSERT_EQ(got[1], want[1]) << x << "," << y;
      ASSERT_EQ(got[0], want[2]) << x << "," << y;
    }
}

// A smooth picture of thousands of colours: 256 colours, and each 8 x 8
// block's mean within a few levels of the picture's (error diffusion keeps
// the means; a reduction without it is off by up to half a colour's box,
// some 14 levels here). The blocks along the edges, whose colours lie at
// the rim of the chosen ones and where errors run off the picture, are
// left out.
TEST(ColourPicture, TrueColourKeepsTheBlockMeans) {
  const Reduced reduced = Reduce(200, 200, Photo, DecodedRows);
  ASSERT_EQ(reduced.outcome, OwnPalette);
  std::set<int> colours;
  double worst = 0;
  for (int by = 8; by < 192; by += 8)
    for (int bx = 8; bx < 192; bx += 8)
      for (int c = 0; c < 3; ++c) {
        double ours = 0, theirs = 0;
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            BYTE want[3];
            Photo(x, y, want);
            theirs += want[c];
            ours += reduced.Colour(x, y)[2 - c];
            colours.insert(reduced.Colour(x, y)[0] | reduced.Colour(x, y)[1] << 8 | reduced.Colour(x, y)[2] << 16);
          }
        worst = std::max(worst, std::fabs(ours - theirs) / 64);
      }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_LE(colours.size(), 256u);
  EXPECT_LT(worst, 4.5);
}

TEST(ColourPicture, RowsHeldOrHandedTwiceGiveOnePicture) {
  const Reduced held = Reduce(123, 77, Photo, DecodedRows);
  const Reduced twice = Reduce(123, 77, Photo, HeldRows);
  ASSERT_EQ(held.outcome, OwnPalette);
  ASSERT_EQ(twice.outcome, OwnPalette);
  EXPECT_TRUE(held.image == twice.image);
}

// The block is asked for when the picture starts: one that cannot be had
// fails before any row is decoded; a picture short of rows fails and
// leaves nothing allocated.
TEST(ColourPicture, TheBlockComesFirstAndMissingRowsFail) {
  USHORT passes = 0;
  EXPECT_EQ(StartColourPicture(32767, 32767, DecodedRows, 0, &passes), 0);
  ASSERT_EQ(StartColourPicture(20, 10, DecodedRows, 0, &passes), 1);
  const std::vector<BYTE> row(60, 9);
  for (int y = 0; y < 9; ++y) TakeColourRow(row.data());
  BYTE* image = nullptr;
  EXPECT_EQ(FinishColourPicture(&image), Failed);
  BYTE* block = nullptr;
  ULONG size = 0;
  ASSERT_EQ(AllocHuge(&block, 100, &size), 1);  // the failed picture's block was freed
  FreeHuge();
}

}  // namespace
