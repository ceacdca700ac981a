// Putting a copy of the current picture on the clipboard.
#pragma once

// Copies picture (made whole first, when it is a smaller decode; nothing is
// copied when that fails) into clipboardCopy and hands it to the clipboard as
// CF_BITMAP. The clipboard owns the copy from then on, so the display
// library forgets it and never deletes it. When the copy cannot be made or
// the clipboard cannot keep it, clipboardCopy is 0.
void CopyPictureToClipboard();
