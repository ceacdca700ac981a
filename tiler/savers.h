// Saving as 8-bit BMP files: one picture of the board, or the client area
// as the screen shows it.
#pragma once

#include "platform/types.h"

// Fills Tiler.slotFile with the name slot s saves to: RURADURA.BMP for slot
// 0 up to RURADURO.BMP for slot 14, in the current directory.
void BuildSlotFileName(SHORT s);
// Writes an 8-bit bitmap to fileName. 1 when the file was written; 0 when
// nothing was (the picture has another depth, or a step failed). A picture
// of another depth is not converted: the slot file holds the picture's own
// pels and colour table, and the window capture (F2 with Ctrl, then F4)
// saves it as the screen shows it.
USHORT SaveSlotImage(HAB anchorBlock, HBITMAP bitmap, PSZ fileName);
// Captures the client area from the paint presentation space and writes it
// to fileName. 1 / 0 as above.
USHORT SaveWindowImage(HAB anchorBlock, HPS hps, HWND client, PSZ fileName);
// Why the last save wrote nothing, for its message: "only 8-bit pictures
// can be saved", the file-size limit or no room on the file system where
// that is known beforehand, or "" when the writing failed (a full disk, a
// directory or file that cannot be written).
PSZ SaveProblem();
