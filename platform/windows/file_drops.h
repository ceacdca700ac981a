// Files dropped on the program's frames from the desktop: each drop is kept
// (the last few) and announced to the frame's client as DM_DROPFILES.
// Internal to the window services.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace win {

void TakeDrop(HWND frame, const std::vector<std::string>& files);

}  // namespace win
