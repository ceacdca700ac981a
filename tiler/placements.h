// The three frame placements behind the mode changes, from Tiler.metrics.
#pragma once

#include "platform/types.h"
#include "tiler_state.h"

struct FramePlacement {
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
};

// The frame at (px, py) around the gallery's client area.
FramePlacement GalleryPlacement(SHORT px, SHORT py);
// The frame at position around a client area of w x h.
FramePlacement FitPlacement(FramePosition position, LONG w, LONG h);
// The frame whose client area is exactly the screen.
FramePlacement DesktopPlacement();

// Moves, sizes, shows and activates the frame window at p, on top.
void SetFrameTo(const FramePlacement& p);

// The frame's sizes for border drags and the desktop's window manager: in
// Gallery, whose layout has a fixed size, exactly the whole gallery frame
// (it does not maximise either); in Play, where the composition follows the
// client's size, any size from the layer's least.
void SetFrameTrackSizes();
