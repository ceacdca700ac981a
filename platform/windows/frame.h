// Frame windows: the parts a frame's creation flags give it, their places
// and the client's place inside the frame. Internal to the window services.
#pragma once

#include "windows/core_state.h"

namespace win {

enum class FramePart { None, Border, TitleBar, SystemMenu, MinButton, MaxButton };

LONG FrameBorder(const Window* frame);
LONG FrameTitleHeight(const Window* frame);
// The least size the layer keeps of any frame, whatever is asked (a 16-bit
// size that wrapped gives 0): a title bar's worth to take hold of, three
// title bars wide.
SIZEL LeastFrameSize(LONG border, LONG titleBar);
SIZEL LeastFrameSize(const Window* frame);
// The smallest size a frame's border drag and the desktop's window manager
// give it: the least size, or the program's own smallest (WinSetMinTrackSize).
SIZEL MinTrackSize(const Window* frame);
// The largest (WinSetMaxTrackSize), drv::kNoSizeLimit a side without one.
SIZEL MaxTrackSize(const Window* frame);
// The program keeps the frame at one size: its largest is its smallest.
bool HasFixedSize(const Window* frame);
// In frame coordinates: the frame minus the border on every side and the
// title bar at the top.
RECTL ClientRectInFrame(const Window* frame);
// The title bar row with the system-menu box and the min/max buttons.
RECTL TitleBarRect(const Window* frame);
// The place of one part in frame coordinates (empty when the frame has none).
RECTL FramePartRect(const Window* frame, FramePart part);
// The part under a point in frame coordinates; for the border, *edges gets
// the TF_LEFT/TF_RIGHT/TF_TOP/TF_BOTTOM edges to drag.
FramePart HitTestFrame(const Window* frame, POINTL p, USHORT* edges);

// What a frame of the desktop is to the desktop: a program's own window, a
// message box or a pop-up menu of its owner.
enum class FrameRole { Program, MessageBox, PopupMenu };

// WinCreateStdWindow; owner, when not 0, is the window a message box or a
// pop-up menu belongs to.
HWND CreateStandardFrame(HWND hwndParent, ULONG flStyle, ULONG flags, PSZ pszClientClass, PSZ pszTitle,
                         ULONG styleClient, USHORT idResources, PHWND phwndClient, HWND owner,
                         FrameRole role = FrameRole::Program);

// Puts the client at its place inside the frame.
void LayOutClient(Window* frame);
// Draws the border, title bar, boxes and title text.
void PaintFrame(Window* frame);

}  // namespace win
