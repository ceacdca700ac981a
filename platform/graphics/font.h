// The glyphs of the layer's bitmap font.
#pragma once

#include "graphics/screen.h"

namespace gfx {

constexpr LONG kFontRows = 10;    // cell height
constexpr LONG kFontAscent = 8;   // rows from the top of the cell down to the baseline
constexpr LONG kFontAdvance = 6;  // cell width, the gap included

// kFontRows rows from the top; bit 7 is the leftmost pel. A byte without a
// glyph of its own gets one box glyph.
const BYTE* GlyphRows(BYTE character);

// Whether the font draws the character (Latin-1): printable ASCII and the
// Latin-1 characters from 0xA0 on that it has glyphs for.
bool HasGlyph(BYTE character);

// The Latin-1 glyph of character (0xA0-0xFF) into rows, made where it can be
// from the ASCII glyphs in ascii (indexed by character); false when the font
// has none.
bool DrawLatin1Glyph(BYTE character, const BYTE (*ascii)[kFontRows], BYTE* rows);

}  // namespace gfx
