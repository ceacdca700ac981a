// Files dropped on the viewer from the desktop.
#pragma once

#include "platform/types.h"

// The first dropped picture (the first file whose kind the viewer reads,
// else the first file) is shown as if its host path were the command
// line's picture: the viewer enters its directory, the buttons then browse
// it, and a file that does not load shows "ERROR".
void ShowDroppedPicture(USHORT count, ULONG drop);
