// The values the selection's holder offers for one bitmap, each made the
// first time another program asks for it and kept for the next: a PNG file
// (written by libpng, its image data deflated on several processors; a
// palette PNG of the bitmap's colour table for 1 to 8 bits, RGB for 24), a BMP file in the Windows form, and the layer's own BMP form,
// which keeps the bitmap's depth and colour table exactly (for the programs
// of this layer). Internal to the layer.
#pragma once

#include <optional>
#include <vector>

#include "platform/types.h"

namespace xsel {

enum class Encoding { LayerBitmap, Png, WindowsBmp };
constexpr int kEncodings = 3;

class Encodings {
 public:
  Encodings(HAB hab, HBITMAP hbm) : hab_(hab), hbm_(hbm) {}
  // The value, or nullptr when the bitmap cannot be encoded so.
  const std::vector<unsigned char>* Get(Encoding encoding);

 private:
  HAB hab_;
  HBITMAP hbm_;
  std::optional<std::vector<unsigned char>> made_[kEncodings];
};

// The PNG file of the bitmap; false when it cannot be read or encoded.
bool EncodePng(HBITMAP hbm, std::vector<unsigned char>* png);

}  // namespace xsel
