/*
 * Converts strings one code point at a time between Latin-1 and UTF-8. Both functions that read
 * UTF-8 share one decoder, which moves forward at least one byte per call, so their loops end on
 * malformed input too. The decoder only reports a bad byte; its caller picks the substitute,
 * U+FFFD for the desktop or the no-glyph mark for the layer.
 */
#include "windows/host_text.h"

#include "graphics/font.h"

namespace win {
namespace {

constexpr long kInvalid = -1;

// The code point that begins at text[*at], moving *at past it; kInvalid
// (past one byte) for a byte that begins no valid, shortest-form sequence.
long NextCodePoint(const std::string& text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  // A sequence cut off by the end of the text is refused here, before the loop below could read
  // past it.
  if (length == 0 || *at + length > text.size()) {
    ++*at;
    return kInvalid;
  }
  // The shift keeps the payload bits of the lead byte: for E2 82 AC, 0x7F >> 3 is 0x0F, so the
  // point grows from 0x2 to 0x82 to 0x20AC.
  long point = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return kInvalid;
    }
    point = (point << 6) | (byte(*at + i) & 0x3F);
  }
  static const long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    ++*at;
    return kInvalid;
  }
  *at += length;
  return point;
}

void AppendUtf8(long point, std::string* out) {
  if (point < 0x80) {
    *out += static_cast<char>(point);
  } else if (point < 0x800) {
    *out += static_cast<char>(0xC0 | (point >> 6));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out += static_cast<char>(0xE0 | (point >> 12));
    *out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (point >> 18));
    *out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

std::string Utf8OfLatin1(const std::string& text) {
  std::string out;
  for (unsigned char c : text) AppendUtf8(c, &out);
  return out;
}

std::string ValidUtf8(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const long point = NextCodePoint(text, &at);
    AppendUtf8(point == kInvalid ? 0xFFFD : point, &out);
  }
  return out;
}

std::string LayerTextOfUtf8(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const long point = NextCodePoint(text, &at);
    // The range test must come before the cast, or U+0141 would be cut to 0x41 and drawn as "A".
    const bool drawn = point != kInvalid && point <= 0xFF && gfx::HasGlyph(static_cast<unsigned char>(point));
    out += drawn ? static_cast<char>(point) : kNoGlyphMark;
  }
  return out;
}

}  // namespace win
