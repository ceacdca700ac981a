// The glyphs of the layer's bitmap font.
#pragma once

#include "graphics/screen.h"

namespace gfx {

constexpr LONG kFontRows = 10;    // cell height
constexpr LONG kFontAscent = 8;   // rows from the top of the cell down to the baseline
constexpr LONG kFontAdvance = 6;  // cell width, the gap included

// kFontRows rows from the top; bit 7 is the leftmost pel.
const BYTE* GlyphRows(BYTE character);

}  // namespace gfx
