// The monitors frames are placed on: the driver's (the whole screen as one,
// with the driver's work area, where it names none), read at the start and
// again whenever the desktop says they or their work areas changed. A frame
// belongs to the monitor holding most of it once the driver shows it;
// before that (a new frame) to its owner's monitor, else to the monitor
// holding the pointer. Internal to the window services.
#pragma once

#include "windows/core_state.h"

namespace win {

void ReadMonitors();

// A frame's place on the screen (exclusive right and top).
RECTL PlaceOf(const Window* frame);

// The monitor of a frame (nullptr: the active frame, else the pointer) that
// is to stand at place.
const drv::Monitor& FrameMonitor(const Window* frame, const RECTL& place);

}  // namespace win
