// WM_PAINT: obtains the current picture when there is none (the start
// picture, the clipboard's bitmap, or a file), fits the frame around it,
// fills the margins black and draws it above the button row.
#pragma once

void PaintViewer();
