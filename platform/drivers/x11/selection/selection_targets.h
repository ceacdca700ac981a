// The picture targets of the CLIPBOARD selection, one row each: what the
// holder offers and serves, what it asks a clipboard manager to save, and
// what the import asks other programs for, in which order. Described in
// platform/clipboard/CLIPBOARD.md. Internal to the layer.
#pragma once

#include <iterator>

#include "clipboard/offered_pictures.h"
#include "drivers/x11/selection/selection_encodings.h"

namespace xsel {

struct SelectionTarget {
  const char* atomName;
  Encoding encoding;    // the value the holder serves under it
  bool offered;         // in the holder's TARGETS (after TARGETS and TIMESTAMP), in table order
  bool saved;           // in the SAVE_TARGETS asked of a clipboard manager, in import order
  int importRank;       // asked of other programs lowest first; 0: never asked
  const char* aliasOf;  // the MIME type its bytes are decoded as; nullptr: its own name
};

inline constexpr SelectionTarget kSelectionTargets[] = {
    {"image/png", Encoding::Png, true, true, 2, nullptr},
    {"image/bmp", Encoding::WindowsBmp, true, false, 3, nullptr},
    // Some programs offer and ask for BMP files under the older names only.
    {"image/x-bmp", Encoding::WindowsBmp, true, false, 4, "image/bmp"},
    {"image/x-MS-bmp", Encoding::WindowsBmp, true, false, 5, "image/bmp"},
    // Another program of this layer: its bitmap exactly, depth and colours kept.
    {clip::kLayerBitmapType, Encoding::LayerBitmap, true, true, 1, nullptr},
};
inline constexpr int kSelectionTargetCount = static_cast<int>(std::size(kSelectionTargets));

// The MIME type a target's bytes are decoded as.
inline const char* DecodedAs(const SelectionTarget& target) {
  return target.aliasOf ? target.aliasOf : target.atomName;
}

}  // namespace xsel
