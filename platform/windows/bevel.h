// Raised and sunken boxes, the look of the layer's buttons and frame boxes.
#pragma once

#include "platform/types.h"

namespace win {

// Fills the box (exclusive right and top) pale grey with light top-left and
// dark bottom-right edges, or the other way round when sunken.
void DrawBevelBox(HPS hps, const RECTL& box, bool sunken);

}  // namespace win
