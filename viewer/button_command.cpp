/*
 * Passes commands on to browsing, first clearing loadFailed for a picture choice.
 */
#include "button_command.h"

#include "browsing.h"
#include "viewer_ids.h"
#include "viewer_state.h"

void ButtonCommand(USHORT id) {
  if (id == NameButtonId && ViewerState.dirMode == 0) ViewerState.loadFailed = 0;
  ViewerCommand(id);
}
