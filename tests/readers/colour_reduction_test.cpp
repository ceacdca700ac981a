// The colour cells, the reduced palette and the folding of rare cells.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "picture_fixtures.h"
#include "colour_reduction.h"
#include "readers/reader.h"

namespace {

using fixtures::CellColour;
using testenv::Rgb;

// An 8-bit picture block with an all-zero palette.
std::vector<BYTE> EmptyPicture() {
  std::vector<BYTE> image(BmpPixels8, 0);
  WriteBmpCoreHeader(image.data(), 1, 1, 8, nullptr, 0);
  return image;
}

Rgb PaletteEntry(const std::vector<BYTE>& image, int j) {
  const BYTE* p = image.data() + BmpPalette + 3 * j;
  return Rgb{p[2], p[1], p[0]};
}

// A colour inside the cell of key.
Rgb InCell(int key) {
  const Rgb corner = CellColour(key);
  return Rgb{static_cast<BYTE>(corner.red + 7), static_cast<BYTE>(corner.green + 9),
             static_cast<BYTE>(corner.blue + 21)};
}

// Counts cells (key -> pixels), builds the palette; the picture block.
std::vector<BYTE> Reduce(const std::map<int, int>& cells) {
  ClearColourCounts();
  for (auto [key, pixels] : cells) {
    const Rgb c = InCell(key);
    for (int n = 0; n < pixels; ++n) CountColour(c.red, c.green, c.blue);
  }
  std::vector<BYTE> image = EmptyPicture();
  BuildReducedPalette(image.data());
  return image;
}

int IndexOf(int key) {
  const Rgb c = InCell(key);
  return ReducedIndex(c.red, c.green, c.blue);
}

bool IsCoarse(int key) { return (key & 0x676) == key; }

TEST(ColourKey, NumbersCellsByTheUpperBits) {
  struct Case { Rgb colour; int key; } cases[] = {
      {{0, 0, 0}, 0}, {{255, 255, 255}, 2047}, {{255, 0, 0}, 15 * 128}, {{0, 0, 255}, 7},
      {{0, 255, 0}, 15 * 8}, {{16, 31, 32}, 128 + 8 + 1}, {{200, 100, 50}, 12 * 128 + 6 * 8 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ColourKey(c.colour.red, c.colour.green, c.colour.blue), c.key);
    EXPECT_EQ(fixtures::CellOf(c.colour), c.key);
  }
  EXPECT_EQ(CellColour(2047), (Rgb{240, 240, 224}));
}

TEST(BuildReducedPalette, RedAndBlueInKeyOrder) {
  ClearColourCounts();
  for (int n = 0; n < 5; ++n) CountColour(255, 0, 0);
  for (int n = 0; n < 3; ++n) CountColour(0, 0, 255);
  std::vector<BYTE> image = EmptyPicture();
  BuildReducedPalette(image.data());
  EXPECT_EQ(PaletteEntry(image, 0), (Rgb{0, 0, 224}));
  EXPECT_EQ(PaletteEntry(image, 1), (Rgb{240, 0, 0}));
  for (int j = 2; j < 256; ++j) ASSERT_EQ(PaletteEntry(image, j), (Rgb{0, 0, 0})) << j;
  EXPECT_EQ(ReducedIndex(0, 0, 255), 0);
  EXPECT_EQ(ReducedIndex(255, 0, 0), 1);
}

// n non-coarse cells of one pixel each, starting from key 1.
std::map<int, int> RareCells(int n) {
  std::map<int, int> cells;
  for (int key = 0; static_cast<int>(cells.size()) < n; ++key)
    if (!IsCoarse(key)) cells[key] = 1;
  return cells;
}

TEST(BuildReducedPalette, KeepsEveryCellUpTo255) {
  const std::map<int, int> cells = RareCells(255);
  const std::vector<BYTE> image = Reduce(cells);
  int j = 0;
  for (auto [key, pixels] : cells) {
    ASSERT_EQ(IndexOf(key), j);
    ASSERT_EQ(PaletteEntry(image, j), CellColour(key));
    ++j;
  }
}

TEST(BuildReducedPalette, FoldsRareCellsFrom256) {
  std::map<int, int> cells = RareCells(253);
  cells[2047] = 100;   // folded into 1654, a coarse cell without pixels
  cells[0x674] = 100;  // coarse: stays
  cells[2046] = 128;   // 128 pixels: stays
  const std::vector<BYTE> image = Reduce(cells);
  // Left: the coarse cells that received counts, 0x674 and 2046.
  std::set<int> left = {0x674, 2046};
  for (auto [key, pixels] : cells)
    if (pixels < 128 && !IsCoarse(key)) left.insert(key & 0x676);
  int j = 0;
  for (int key : left) {
    SCOPED_TRACE(key);
    EXPECT_EQ(PaletteEntry(image, j), CellColour(key));
    ++j;
  }
  EXPECT_EQ(PaletteEntry(image, IndexOf(2047)), (Rgb{192, 224, 192}));
  EXPECT_EQ(IndexOf(2047), IndexOf(1654));
  EXPECT_EQ(PaletteEntry(image, IndexOf(0x674)), CellColour(0x674));
  EXPECT_EQ(PaletteEntry(image, IndexOf(2046)), CellColour(2046));
  // 1654 had no pixels of its own, yet has an entry.
  EXPECT_FALSE(cells.count(1654));
  for (auto [key, pixels] : cells) {
    if (pixels < 128 && !IsCoarse(key)) {
      ASSERT_EQ(IndexOf(key), IndexOf(key & 0x676)) << key;
    }
  }
}

// More than 256 cells after the first fold: fold again at 256, 512, ...
TEST(BuildReducedPalette, FoldsAgainWithTheThresholdDoubled) {
  // 50 cells of 200 pixels in the groups of four coarse keys survive the
  // first fold and go at threshold 256; 250 cells of 1000 pixels stay.
  std::map<int, int> cells;
  std::set<int> grouped;
  for (int coarse : {0x676, 0x674, 0x672, 0x670})
    for (int low : {1, 8, 9, 128, 129, 136, 137, 256, 257, 264, 265, 384, 385, 392, 393})
      if (grouped.size() < 50) grouped.insert(coarse | low);
  for (int key : grouped) cells[key] = 200;
  for (int key = 0; cells.size() < 300; ++key)
    if (!IsCoarse(key) && !grouped.count(key)) cells[key] = 1000;
  const std::vector<BYTE> image = Reduce(cells);
  std::set<int> left;
  for (auto [key, pixels] : cells) left.insert(pixels == 1000 ? key : key & 0x676);
  ASSERT_LE(left.size(), 256u);
  int j = 0;
  for (int key : left) {
    EXPECT_EQ(PaletteEntry(image, j), CellColour(key)) << key;
    ++j;
  }
  for (auto [key, pixels] : cells)
    ASSERT_EQ(PaletteEntry(image, IndexOf(key)), CellColour(pixels == 1000 ? key : key & 0x676)) << key;
}

TEST(BuildReducedPalette, RepeatedFoldingEndsWithTheCoarseCells) {
  // 600 pixels in each of 300 cells: folded only at threshold 1024.
  std::map<int, int> cells;
  for (int key = 0; cells.size() < 300; ++key)
    if (!IsCoarse(key)) cells[key] = 600;
  const std::vector<BYTE> image = Reduce(cells);
  std::set<int> coarse;
  for (auto [key, pixels] : cells) coarse.insert(key & 0x676);
  int j = 0;
  for (int key : coarse) EXPECT_EQ(PaletteEntry(image, j++), CellColour(key));
  for (auto [key, pixels] : cells) ASSERT_EQ(IndexOf(key), IndexOf(key & 0x676)) << key;
}

}  // namespace
