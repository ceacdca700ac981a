// Picture files dropped on the tiler from the desktop.
#pragma once

#include "platform/types.h"

// Takes each dropped picture file in, in order, while the gallery has free
// slots, as a picture put on the clipboard is taken in; files that hold no
// picture are passed over. Repaints when one came in.
void TakeDroppedPictures(USHORT count, ULONG drop);
