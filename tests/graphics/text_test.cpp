// Text: the font's metrics, where GpiCharString puts the glyphs, and how the
// current position moves.
#include <set>
#include <string>

#include "gfx_helpers.h"
#include "graphics/font.h"
#include "graphics/screen.h"

namespace {

// Top row first, with '.' for device colour 0, '#' for 143 (what CLR_WHITE maps to) and '+' for
// anything else, so that text can be told from a grey ground.
std::vector<std::string> Picture() {
  std::vector<std::string> rows;
  for (LONG y = gfx::ScreenHeight() - 1; y >= 0; --y) {
    std::string row;
    for (LONG x = 0; x < gfx::ScreenWidth(); ++x) {
      BYTE p = gfx::ScreenPels()[y * gfx::ScreenWidth() + x];
      row += p == 0 ? '.' : p == 143 ? '#' : '+';
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Rows(BYTE character) {
  return std::string(reinterpret_cast<const char*>(gfx::GlyphRows(character)), gfx::kFontRows);
}

}  // namespace

TEST(Text, Metrics) {
  // Eight characters of 6 pels.
  EXPECT_EQ(gfx::TextWidth("ZIRERARE", 8), 48);
  EXPECT_EQ(gfx::TextWidth("", 0), 0);
  EXPECT_EQ(gfx::FontHeight(), 10);
  EXPECT_EQ(gfx::FontBaseline(), 2);
}

TEST(Text, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::string> seen;
  for (int c = 33; c <= 126; ++c) {
    const BYTE* rows = gfx::GlyphRows(BYTE(c));
    std::string key(reinterpret_cast<const char*>(rows), gfx::kFontRows);
    EXPECT_NE(key, std::string(gfx::kFontRows, '\0')) << char(c);
    EXPECT_TRUE(seen.insert(key).second) << char(c);
    for (int r = 0; r < gfx::kFontRows; ++r) EXPECT_EQ(rows[r] & 0x07, 0) << char(c);  // the gap stays empty
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gfx::GlyphRows(' ')), 10), std::string(10, '\0'));
  EXPECT_EQ(Rows(0x80), Rows(7));  // a byte without a glyph: one box glyph
  EXPECT_FALSE(gfx::HasGlyph(0x80));
  EXPECT_TRUE(gfx::HasGlyph('a'));
}

// Every Latin-1 character from 0xA1 has a glyph of its own, none the box and
// none an ASCII glyph; accented letters keep their letter's lower rows.
TEST(Text, Latin1CharactersHaveGlyphsOfTheirOwn) {
  std::set<std::string> seen;
  for (int c = 33; c <= 126; ++c) seen.insert(Rows(BYTE(c)));
  const std::string box = Rows(7);
  for (int c = 0xA1; c <= 0xFF; ++c) {
    EXPECT_TRUE(gfx::HasGlyph(BYTE(c))) << c;
    EXPECT_NE(Rows(BYTE(c)), box) << c;
    EXPECT_TRUE(seen.insert(Rows(BYTE(c))).second) << c;
  }
  EXPECT_EQ(Rows(0xA0), Rows(' '));
  EXPECT_EQ(Rows(0xFC).substr(3), Rows('u').substr(3));  // ü
  EXPECT_EQ(Rows(0xE7).substr(0, 8), Rows('c').substr(0, 8));  // ç: the cedilla below
}

TEST(Text, BaselineAtTheCurrentPositionTransparentAndAdvancing) {
  ASSERT_TRUE(gfx::InitScreen(14, 12));
  HPS ps = gfx::CreateScreenPS(POINTL{1, 0}, RECTL{0, 0, 14, 12});
  // The origin is x = 1, so the fill covers screen columns 1 to 13 and column 0 stays black, as
  // the '.' at the start of the rows below shows.
  RECTL grey{0, 0, 13, 12};
  WinFillRect(ps, &grey, CLR_DARKGRAY);
  GpiSetColor(ps, CLR_WHITE);
  POINTL at{0, 3};
  GpiMove(ps, &at);
  EXPECT_EQ(GpiCharString(ps, 2, const_cast<PCH>("Ij")), GPI_OK);
  POINTL now;
  GpiQueryCurrentPosition(ps, &now);
  // Two advances of 6, counted in the space's own coordinates; on the screen the position is x =
  // 13.
  EXPECT_EQ(now.x, 12);
  EXPECT_EQ(now.y, 3);
  // The baseline is the row of y = 3: "I" stands on it, "j" hangs below.
  EXPECT_EQ(Picture(), (std::vector<std::string>{
                           ".+++++++++++++",
                           ".+++++++++++++",
                           ".+###+++++#+++",
                           ".++#++++++++++",
                           ".++#+++++##+++",
                           ".++#++++++#+++",
                           ".++#++++++#+++",
                           ".++#++++++#+++",
                           ".+###+++++#+++",
                           ".++++++#++#+++",
                           ".+++++++##++++",
                           ".+++++++++++++",
                       }));
  // Clipped at the space's edge, and nothing drawn for a count of 0.
  gfx::SetScreenPSGeometry(ps, POINTL{0, 0}, RECTL{0, 0, 3, 12});
  gfx::InitScreen(14, 12);
  GpiMove(ps, &at);
  GpiCharString(ps, 2, const_cast<PCH>("II"));
  // Index 8 is y = 3, as 11 - 3 = 8. The foot of the first "I" covers columns 1 to 3, the clip
  // ends before column 3, and the second "I" starts beyond it.
  EXPECT_EQ(Picture()[8], ".##...........");
  // A null pointer is accepted here since the count is 0; a negative count is an error even with
  // text.
  EXPECT_EQ(GpiCharString(ps, 0, nullptr), GPI_OK);
  EXPECT_EQ(GpiCharString(ps, -1, const_cast<PCH>("I")), GPI_ERROR);
  gfx::DestroyScreenPS(ps);
}
