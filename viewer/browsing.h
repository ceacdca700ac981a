// Browsing with the push buttons: the picture files of the current
// directory, or its sub-directories and the drives.
#pragma once

#include "platform/types.h"

// pictureCount = the files of the current directory that the picture list's
// patterns match, pattern after pattern (PictureListPattern).
void ListPictureFiles();
// A push-button command by id: 258 name, 259 mode, 262 next, 263 previous,
// 264 pause.
void ViewerCommand(USHORT id);
