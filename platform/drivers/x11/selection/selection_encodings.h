// The values the selection's holder offers for one bitmap, each made when
// another program asks for it: a PNG file (written by libpng, its image data
// deflated on several processors; a palette PNG of the bitmap's colour table
// for 1 to 8 bits, RGB for 24), a BMP file in the Windows form, and the
// layer's own BMP form, which keeps the bitmap's depth and colour table
// exactly (for the programs of this layer). The value made last is kept for
// the next request, no other, until the holder keeps none: the holder holds
// the bitmap and at most one value besides the ones still being sent.
// Internal to the layer.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace xsel {

enum class Encoding { LayerBitmap, Png, WindowsBmp };

// A value; a transfer in progress holds it until its last piece is sent.
using Value = std::shared_ptr<const std::vector<unsigned char>>;

class Encodings {
 public:
  Encodings(HAB hab, HBITMAP hbm) : hab_(hab), hbm_(hbm) {}
  // The value, or nullptr when the bitmap cannot be encoded so.
  Value Get(Encoding encoding);
  // Drops the value kept; from now on each is made for its request only.
  void KeepNone();

 private:
  HAB hab_;
  HBITMAP hbm_;
  bool keepNone_ = false;
  std::optional<Encoding> keptEncoding_;  // the encoding of the value kept
  Value kept_;                            // nullptr: it could not be made
};

// The PNG file of the bitmap; false when it cannot be read or encoded.
bool EncodePng(HBITMAP hbm, std::vector<unsigned char>* png);

}  // namespace xsel
