// Full screen: the frame placed so that its client covers the whole screen
// (a display driver makes such a frame a real full-screen window), the
// buttons hidden, the picture centred on black; and back to the frame's
// saved place.
#pragma once

void ToggleFullScreen();
