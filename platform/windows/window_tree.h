// The window tree: window records by handle, geometry on the screen, the
// paint order and hit testing. Internal to the window services.
#pragma once

#include <functional>

#include "windows/core_state.h"

namespace win {

// Class names of the layer's own windows.
inline constexpr const char* kFrameClass = "#1";
inline constexpr const char* kButtonClass = "#3";
inline constexpr const char* kDesktopClass = "#32766";

// nullptr for 0, a stale or an unknown handle.
Window* Find(HWND hwnd);
Window* Desktop();

bool IsFrame(const Window* w);
bool IsButton(const Window* w);
// The window and all its ancestors are visible.
bool IsShowing(const Window* w);
// True when ancestor is w itself or one of its ancestors.
bool IsWithin(const Window* w, HWND ancestor);
// The frame at the top of the tree below the desktop that holds w, or nullptr.
Window* TopLevelFrame(Window* w);

// The screen position of the window's lower-left corner.
POINTL ScreenOrigin(const Window* w);
// The window rectangle on the screen clipped by every ancestor (exclusive
// right and top); empty when the window does not show.
RECTL VisibleScreenRect(const Window* w);

// Every window in the order the screen is painted: the desktop, then each
// window before its children, siblings from the bottom of the z-order up.
void ForEachInPaintOrder(const std::function<void(Window*)>& visit);
// The front-most showing window under a screen point (the desktop at least);
// with within, the front-most in that window's tree (within itself at least).
Window* WindowFromPoint(POINTL screen, Window* within = nullptr);

// Creates a record in the tree, at the top of its siblings; sends nothing.
Window* AddWindow(Window* parent, const std::string& className, PFNWP procedure, ULONG classStyle,
                  ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner, USHORT id, PSZ text);
// Creates the desktop window covering the screen.
void CreateDesktop();

// Rectangle helpers (exclusive right and top).
bool IsEmpty(const RECTL& r);
RECTL Intersect(const RECTL& a, const RECTL& b);
RECTL Union(const RECTL& a, const RECTL& b);
RECTL Offset(const RECTL& r, LONG dx, LONG dy);

}  // namespace win
