// GIF pictures keep their frame's colour table as their palette; the
// screen outside the frame and transparent pixels are black: the
// transparent index's entry, else the first entry past the table, else the
// darkest colour of a full table.
#include <gtest/gtest.h>

#include "gif_fixtures.h"
#include "read_helpers.h"

namespace {

using testenv::Bytes;

// A 3 x 2 screen with a global table of 2 << bits entries, entry i being
// (40 + i / 2, 255 - i, 90), and entry darkest (20, 20, 20); a 1 x 1 frame
// of index 1 at the top left, with a graphic control block naming
// transparent where it is 0 or more.
Bytes ScreenWithTable(int bits, int darkest, int transparent) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, static_cast<unsigned char>(0x80 | bits), 0, 0};
  for (int i = 0; i < 2 << bits; ++i) {
    if (i == darkest) giffixtures::Append(out, {20, 20, 20});
    else giffixtures::Append(out, {static_cast<unsigned char>(40 + i / 2), static_cast<unsigned char>(255 - i), 90});
  }
  if (transparent >= 0) giffixtures::Append(out, {'!', 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(transparent), 0});
  return giffixtures::Gif(out, {}, giffixtures::OnePixel(1));
}

// The colour (red, green, blue) of pel x, y (from the top) of a read picture.
std::vector<int> ColourAt(const readtest::ReadResult& read, int x, int y) {
  const int width = read.Short(BmpWidth), height = read.Short(BmpHeight);
  const BYTE index = read.image[BmpPixels8 + size_t(height - 1 - y) * ((width + 3) / 4 * 4) + x];
  const BYTE* entry = read.image.data() + BmpPalette + 3 * index;
  return {entry[2], entry[1], entry[0]};
}

TEST(GifPalette, TheScreenOutsideTheFrameIsBlackOrTheDarkestColour) {
  const struct {
    const char* what;
    int bits;
    int transparent;
    std::vector<int> outside;
  } cases[] = {
      {"a table of 4 entries", 1, -1, {0, 0, 0}},
      {"a full table", 7, -1, {20, 20, 20}},
      {"a full table with a transparent index", 7, 9, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::TempDir dir;
    testenv::WriteFile(dir.path() / "g.gif", ScreenWithTable(c.bits, (2 << c.bits) - 1, c.transparent));
    const readtest::ReadResult read = readtest::Read(ReadGif, dir.path() / "g.gif");
    ASSERT_EQ(read.outcome, OwnPalette);
    EXPECT_EQ(ColourAt(read, 0, 0), (std::vector<int>{40, 254, 90}));  // the frame's pel, index 1
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        if (x == 0 && y == 0) continue;  // the frame's pel, above
        EXPECT_EQ(ColourAt(read, x, y), c.outside) << x << "," << y;
      }
  }
}

}  // namespace
