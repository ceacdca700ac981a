/*
 * Works out the start of the baseline from the font's measures, then draws the text there in one
 * call.
 */
#include "windows/centred_text.h"

#include <algorithm>

#include "graphics/screen.h"
#include "platform/gpi.h"

namespace win {

void DrawCentredText(HPS hps, const RECTL& box, const std::string& text, LONG colour) {
  if (text.empty()) return;
  // A box 100 wide starts text of width 40 at 30, and text of width 120 at 0.
  const LONG count = static_cast<LONG>(text.size());
  // Text wider than the box starts at its left edge.
  POINTL at{box.xLeft + std::max<LONG>(0, (box.xRight - box.xLeft - gfx::TextWidth(text.data(), count)) / 2),
            box.yBottom + (box.yTop - box.yBottom - gfx::FontHeight()) / 2 + gfx::FontBaseline()};
  GpiSetColor(hps, colour);
  GpiMove(hps, &at);
  GpiCharString(hps, count, const_cast<PCH>(text.data()));
}

}  // namespace win
