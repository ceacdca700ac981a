// How the picture is shown: the size it is drawn at, the picture area
// around it and the frame's place, from the part of the screen frames may
// take (WinQueryWorkArea), the size the frame was given, or, in full
// screen, the whole screen.
#pragma once

#include "platform/types.h"

struct FramePlace {
  LONG x, y, cx, cy;
};

struct PictureView {
  LONG drawWidth, drawHeight;  // the picture as drawn: its own size, or shrunk to fit
  LONG areaWidth, areaHeight;  // the client's picture area, above the button row
  LONG left, bottom;           // the drawn picture's corner in the area (below 0: a part shows)
  FramePlace frame;            // the frame's place and size
};

// The smallest frame the viewer takes: a picture area of 320 x 240 with the
// borders, the title bar and the button row.
SIZEL SmallestFrame();

// The view of a width x height picture for the frame as it stands:
// - fitted (the default): a picture whose frame fits the work area at its
//   own size is drawn at its own size, never stretched; a larger one is
//   shrunk, keeping its proportions, to the largest size whose frame fits;
// - in a given size (ViewerState.givenSize: the user or the desktop sized or
//   maximised the frame): the frame keeps that size (at least the smallest
//   frame) and the picture is fitted into its picture area the same way;
// - own size (ViewerState.ownSize): drawn at its own size always, in an
//   area no larger than the work area allows (or the given one), showing
//   the part from ViewerState.viewX, viewY (the picture's pel at the area's
//   lower left), which this holds to the picture;
// - full screen (ViewerState.fullScreen): the area is the whole screen and
//   the frame's client covers it, the picture drawn in either way.
// The area is at least 320 x 240 where the limit allows, the picture
// centred in it. A frame fitted to a new size keeps its lower-left corner,
// moved only as far as needed to stay in the work area (a sizing border that
// sticks out below or left, as a maximised frame's, stays so); one whose
// size stays keeps its place. No size passes the screen, so none wraps in
// the 16-bit values frames are placed with.
PictureView ComputeView(ULONG width, ULONG height, const SWP& frame);

// The largest picture area a frame may have now: the work area less the
// frame's decoration, or in full screen the whole screen.
POINTL LargestPictureArea();

// Puts the centre of a width x height picture in the middle of the own-size
// view's area, for the frame as it stands (a picture's first view).
void CentreOwnSizeView(ULONG width, ULONG height, const SWP& frame);
