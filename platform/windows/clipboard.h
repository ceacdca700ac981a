// The clipboard's hold on the process, for the end of the program. Internal
// to the layer.
#pragma once

namespace clip {

// Closes the clipboard if it is open and deletes the bitmap the clipboard
// owns in this process. Called when the anchor block ends.
void ReleaseClipboard();

}  // namespace clip
