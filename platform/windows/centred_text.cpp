/*
 * Draws one line of text in a box in the given colour. A title too wide for its box is first
 * shortened at the front, then drawn by the same centring code.
 */
#include "windows/centred_text.h"

#include <algorithm>

#include "graphics/screen.h"
#include "platform/gpi.h"

namespace win {

void DrawCentredText(HPS hps, const RECTL& box, const std::string& text, LONG colour) {
  if (text.empty()) return;
  const LONG count = static_cast<LONG>(text.size());
  // Text wider than the box starts at its left edge.
  POINTL at{box.xLeft + std::max<LONG>(0, (box.xRight - box.xLeft - gfx::TextWidth(text.data(), count)) / 2),
            box.yBottom + (box.yTop - box.yBottom - gfx::FontHeight()) / 2 + gfx::FontBaseline()};
  GpiSetColor(hps, colour);
  GpiMove(hps, &at);
  GpiCharString(hps, count, const_cast<PCH>(text.data()));
}

void DrawTitleText(HPS hps, const RECTL& box, const std::string& text, LONG colour) {
  const LONG room = box.xRight - box.xLeft;
  if (gfx::TextWidth(text.data(), static_cast<LONG>(text.size())) <= room) {
    DrawCentredText(hps, box, text, colour);
    return;
  }
  static const std::string kCut = "...";
  LONG width = gfx::TextWidth(kCut.data(), static_cast<LONG>(kCut.size()));
  size_t start = text.size();
  // Takes characters from the end while they still fit: with room 100, dots 12 wide and characters
  // 8 wide, eleven stay (12 + 88 = 100). A box narrower than the dots shows just the dots.
  while (start > 0) {
    const LONG next = gfx::TextWidth(&text[start - 1], 1);
    if (width + next > room) break;
    width += next;
    --start;
  }
  DrawCentredText(hps, box, kCut + text.substr(start), colour);
}

}  // namespace win
