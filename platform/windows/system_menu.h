// The system menu of a frame: Restore, Move, Size, Minimise, Maximise and
// Close, those that apply to the frame enabled, opened by a click on the
// system-menu box or by Alt+Space, as a small pop-up window below the box.
#pragma once

#include "windows/core_state.h"

namespace win {

// Shows the menu and waits for the choice (pointer or keys); the chosen
// item's WM_SYSCOMMAND is posted to the frame. A press outside the menu
// closes it; a double-click there (the system-menu box's second click) is
// then handled as usual, so a double-click on the box still closes.
void OpenSystemMenu(Window* frame);

// The command of each item (SC_*) and whether it applies to the frame now.
struct SystemMenuItem {
  const char* text;
  char mnemonic;
  USHORT command;
  bool enabled;
};
std::vector<SystemMenuItem> SystemMenuItems(const Window* frame);

}  // namespace win
