// Texts between the layer's character set (Latin-1, as far as the font
// draws it) and the host's (UTF-8): window texts are the layer's; a frame
// also keeps its title as the desktop shows it, in UTF-8.
#pragma once

#include <string>

namespace win {

// The mark a character stands under when the font cannot draw it.
constexpr char kNoGlyphMark = '?';

// Latin-1 bytes as UTF-8.
std::string Utf8OfLatin1(const std::string& text);

// Host text (UTF-8) as the desktop gets it: every byte that begins no
// valid UTF-8 sequence becomes U+FFFD.
std::string ValidUtf8(const std::string& text);

// Host text in the layer's character set: each character the font draws as
// its Latin-1 byte, every other character (or invalid byte) one mark.
std::string LayerTextOfUtf8(const std::string& text);

}  // namespace win
