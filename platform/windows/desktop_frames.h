// The frames whose parent is the desktop, as the driver sees them: their
// creation, place and state, title, showing and end are passed on, and the
// work-area guard keeps the program from placing them out of reach.
// Internal to the window services.
#pragma once

#include "windows/core_state.h"
#include "windows/frame.h"

namespace win {

bool IsDesktopFrame(const Window* w);
// The frame's client covers exactly one monitor, the whole screen where
// there is one (full-screen play).
bool CoversMonitor(const Window* frame, LONG x, LONG y, LONG cx, LONG cy);
// The work area of the monitor the frame at place belongs to: the monitor
// less the desktop's panels (see windows/monitors.h).
RECTL WorkArea(const Window* frame, const RECTL& place);
// That work area with the frame's sizing border just outside it, as a
// maximised frame has it: where the frame may lie with its title bar and
// client on the work area.
RECTL WorkAreaAndBorder(const Window* frame, const RECTL& place);

// Keeps a frame's new place within the work area (its sizing border may lie
// just outside), moved onto it; a frame larger than the work area keeps its
// size with its title bar on it. A frame whose client covers a whole
// monitor, a place the desktop gave (also when the program asks for it
// again), a maximised or minimised frame are left as they are.
void KeepInWorkArea(const Window* frame, LONG* x, LONG* y, LONG* cx, LONG* cy);

// A frame that fits the work area, placed by the desktop's window manager at
// a place of its own instead of the one the program asked for (as it showed
// the frame, or holding it where it was while giving it a new size: a
// manager that ignores the places programs ask for) so that it reaches past
// the work area, is cut to the part on the work area (its sizing border may
// lie just outside, as a maximised frame's does), never below its least
// size: the program fits its content to the place it got. A move of the
// manager's own (the user's drag, partly off the screen on purpose) is never
// cut; nor is a maximised or minimised frame, or one whose client covers a
// monitor.
void CutToWorkArea(const Window* frame, RECTL* place);

void AnnounceCreated(const Window* frame, HWND owner, FrameRole role);
void AnnouncePlace(Window* frame);
void AnnounceSizeLimits(const Window* frame);
void AnnounceTitle(const Window* frame);
void AnnounceActive(const Window* frame);
// Before the frame leaves the tree.
void AnnounceDestroyed(Window* frame);
// Tells the driver which frames show, front first (before a present).
void AnnounceStacking();
// Frames shown on the screen with nothing in them left to paint are shown by
// the driver; frames hidden again are taken away.
void AnnounceShowing();

}  // namespace win
