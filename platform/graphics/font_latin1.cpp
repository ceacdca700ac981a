// The Latin-1 half of the layer's font (0xA0-0xFF). Accented letters are
// made from the ASCII letter and a mark: small letters keep their x-height
// rows 3-7 with the mark in rows 1-2; capitals give up one of two equal
// neighbouring rows, so the letter fits rows 2-7 under a mark in rows 0-1.
// The cedilla hangs below the letter. Signs and the letters of their own
// shape (Æ, Ø, ß, ...) are drawn here as art, as the ASCII glyphs are.
#include <cstring>

#include "graphics/font.h"

namespace gfx {
namespace {

enum Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

// Two rows of five columns per mark, drawn over small letters.
constexpr const char* kMarkArt[] = {
    ".#......#.",  // grave
    "...#...#..",  // acute
    "..#...#.#.",  // circumflex
    ".##.##..#.",  // tilde
    ".#.#......",  // diaeresis
    ".###..#.#.",  // ring
    "..#...##..",  // cedilla, below the letter
};

struct Composed {
  BYTE code;
  char base;
  Mark mark;
};

constexpr Composed kComposed[] = {
    {0xC0, 'A', Grave},     {0xC1, 'A', Acute},     {0xC2, 'A', Circumflex}, {0xC3, 'A', Tilde},
    {0xC4, 'A', Diaeresis}, {0xC5, 'A', Ring},      {0xC7, 'C', Cedilla},    {0xC8, 'E', Grave},
    {0xC9, 'E', Acute},     {0xCA, 'E', Circumflex}, {0xCB, 'E', Diaeresis}, {0xCC, 'I', Grave},
    {0xCD, 'I', Acute},     {0xCE, 'I', Circumflex}, {0xCF, 'I', Diaeresis}, {0xD1, 'N', Tilde},
    {0xD2, 'O', Grave},     {0xD3, 'O', Acute},     {0xD4, 'O', Circumflex}, {0xD5, 'O', Tilde},
    {0xD6, 'O', Diaeresis}, {0xD9, 'U', Grave},     {0xDA, 'U', Acute},      {0xDB, 'U', Circumflex},
    {0xDC, 'U', Diaeresis}, {0xDD, 'Y', Acute},     {0xE0, 'a', Grave},      {0xE1, 'a', Acute},
    {0xE2, 'a', Circumflex}, {0xE3, 'a', Tilde},    {0xE4, 'a', Diaeresis},  {0xE5, 'a', Ring},
    {0xE7, 'c', Cedilla},   {0xE8, 'e', Grave},     {0xE9, 'e', Acute},      {0xEA, 'e', Circumflex},
    {0xEB, 'e', Diaeresis}, {0xEC, 'i', Grave},     {0xED, 'i', Acute},      {0xEE, 'i', Circumflex},
    {0xEF, 'i', Diaeresis}, {0xF1, 'n', Tilde},     {0xF2, 'o', Grave},      {0xF3, 'o', Acute},
    {0xF4, 'o', Circumflex}, {0xF5, 'o', Tilde},    {0xF6, 'o', Diaeresis},  {0xF9, 'u', Grave},
    {0xFA, 'u', Acute},     {0xFB, 'u', Circumflex}, {0xFC, 'u', Diaeresis}, {0xFD, 'y', Acute},
    {0xFF, 'y', Diaeresis},
};

struct Drawn {
  BYTE code;
  const char* art;  // ten rows of five columns from the top
};

constexpr Drawn kDrawn[] = {
    {0xA0, ".................................................."},  // no-break space
    {0xA1, ".......#..............#....#....#....#....#......."},  // inverted !
    {0xA2, "............#...#####.#..#.#..#.#...####..#......."},  // cent
    {0xA3, ".......##..#..#.#...###...#....#...#####.........."},  // pound
    {0xA4, "..........#...#.###..#.#..#.#..###.#...#.........."},  // currency sign
    {0xA5, ".....#...#.#.#...#..#####..#..#####..#............"},  // yen
    {0xA6, ".......#....#....#.........#....#....#............"},  // broken bar
    {0xA7, "......###.#.....###.#...#.###.....#.###..........."},  // section
    {0xA8, "......#.#........................................."},  // diaeresis
    {0xA9, ".###.#...##.####.#.##.####...#.###................"},  // copyright
    {0xAA, "......##.....#..###.#..#..###......####..........."},  // feminine ordinal
    {0xAB, ".................#.#.#.#.#.#...#.#...#.#.........."},  // left guillemet
    {0xAC, "....................#####....#....#..............."},  // not
    {0xAD, ".........................####....................."},  // soft hyphen
    {0xAE, ".###.#...##.#.##.##.#.#.##...#.###................"},  // registered
    {0xAF, "#####............................................."},  // macron
    {0xB0, "......##..#..#.#..#..##..........................."},  // degree
    {0xB1, "............#....#..#####..#....#..#####.........."},  // plus-minus
    {0xB2, ".##.....#...#...#....###.........................."},  // superscript two
    {0xB3, ".##.....#...#.....#..##..........................."},  // superscript three
    {0xB4, "........#...#....................................."},  // acute
    {0xB5, "...............#...##...##...##..#####.##....#...."},  // micro
    {0xB6, "......#######.####.#.##.#..#.#..#.#..#.#.........."},  // pilcrow
    {0xB7, "......................#..........................."},  // middle dot
    {0xB8, "..........................................#...##.."},  // cedilla
    {0xB9, "..#...##....#....#...###.........................."},  // superscript one
    {0xBA, "......##..#..#.#..#..##.......####................"},  // masculine ordinal
    {0xBB, "...............#.#...#.#...#.#.#.#.#.#............"},  // right guillemet
    {0xBC, "#....#...##..#...#...#.#.#.##..####...#..........."},  // one quarter
    {0xBD, "#....#...##..#...#...#.###...#...#...###.........."},  // one half
    {0xBE, "##....#..###.#...#...#.#.#.##..####...#..........."},  // three quarters
    {0xBF, ".......#.........#....#...#...#...#.###..........."},  // inverted ?
    {0xC6, "......#####.#..#.#..####.#.#..#.#..#.###.........."},  // AE
    {0xD0, "......###..#..#.#..####.#.#..#.#..#.###..........."},  // ETH
    {0xD7, ".....................#.#...#...#.#................"},  // multiplication
    {0xD8, "......#####..###.#.##.#.##.#.###..#####..........."},  // O with stroke
    {0xDE, ".....#....####.#...##...#####.#....#.............."},  // THORN
    {0xDF, "......##..#..#.#..#.#.#..#..#.#...##.##..........."},  // sharp s
    {0xE6, "...............##.#...#.#.#####.#...#.##.........."},  // ae
    {0xF0, "......#.#...#...#.#.....#.#####...#.###..........."},  // eth
    {0xF7, "............#.......#####.......#................."},  // division
    {0xF8, "..............#.###.#..###.#.###..#.###.#........."},  // o with stroke
    {0xFE, "..........#....####.#...##...##...#####.#....#...."},  // thorn
};

BYTE ArtRow(const char* art) {
  BYTE row = 0;
  for (int c = 0; c < 5; ++c)
    if (art[c] == '#') row |= static_cast<BYTE>(0x80 >> c);
  return row;
}

// The capital's rows 1-7 in rows 2-7: the first of two equal neighbours
// goes (every capital the marks take has one).
void SqueezeCapital(const BYTE* letter, BYTE* rows) {
  int dropped = 4;
  for (int r = 1; r < 7; ++r) {
    if (letter[r] == letter[r + 1]) {
      dropped = r;
      break;
    }
  }
  int to = 2;
  for (int r = 1; r <= 7; ++r)
    if (r != dropped) rows[to++] = letter[r];
}

void Compose(const Composed& glyph, const BYTE (*ascii)[kFontRows], BYTE* rows) {
  const BYTE* letter = ascii[static_cast<BYTE>(glyph.base)];
  const char* art = kMarkArt[glyph.mark];
  const bool capital = glyph.base >= 'A' && glyph.base <= 'Z';
  if (glyph.mark == Cedilla) {
    std::memcpy(rows, letter, kFontRows);
    rows[8] |= ArtRow(art);
    rows[9] |= ArtRow(art + 5);
    return;
  }
  const BYTE dotlessI[kFontRows] = {0, 0, 0, ArtRow(".##.."), ArtRow("..#.."), ArtRow("..#.."),
                                    ArtRow("..#.."), ArtRow(".###."), 0, 0};
  if (capital) {
    SqueezeCapital(letter, rows);
  } else {
    std::memcpy(rows + 3, (glyph.base == 'i' ? dotlessI : letter) + 3, kFontRows - 3);
  }
  const int top = capital ? 0 : 1;
  rows[top] = ArtRow(art);
  rows[top + 1] = ArtRow(art + 5);
}

}  // namespace

bool DrawLatin1Glyph(BYTE character, const BYTE (*ascii)[kFontRows], BYTE* rows) {
  std::memset(rows, 0, kFontRows);
  for (const Composed& glyph : kComposed) {
    if (glyph.code == character) {
      Compose(glyph, ascii, rows);
      return true;
    }
  }
  for (const Drawn& glyph : kDrawn) {
    if (glyph.code == character) {
      for (int r = 0; r < kFontRows; ++r) rows[r] = ArtRow(glyph.art + r * 5);
      return true;
    }
  }
  return false;
}

}  // namespace gfx
