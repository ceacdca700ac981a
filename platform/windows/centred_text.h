// Text centred in a box, for the labels the layer draws itself (buttons,
// title bars).
#pragma once

#include <string>

#include "platform/types.h"

namespace win {

// Centred in the box, or from its left edge when wider; clipped by the
// presentation space only.
void DrawCentredText(HPS hps, const RECTL& box, const std::string& text, LONG colour);

// A title bar's text, centred; one wider than the box keeps its end after
// "...", since a title's last part (a folder's or a file's own name) says
// the most.
void DrawTitleText(HPS hps, const RECTL& box, const std::string& text, LONG colour);

}  // namespace win
