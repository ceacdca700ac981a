// A frame of the desktop as a top-level X window of its own: made with the
// window manager hints a desktop program gives (no decoration of the
// manager's own, since the frame draws its title bar and border; class,
// process, machine, command, icon, the close and ping protocols; a message
// box transient for its owner), titled with the frame text, and holding the
// frame's own pixels.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "drivers/driver.h"
#include "drivers/x11/atoms.h"
#include "drivers/x11/frame_image.h"

namespace drv {

struct TopLevelWindow {
  HWND frame = 0;
  Window window = 0;
  std::unique_ptr<FrameImage> image;
  RECTL place{0, 0, 0, 0};  // the frame on the layer's screen
  FrameState state = FrameState::Normal;
  bool shown = false;             // the layer shows it (after its first paint)
  bool mapped = false;            // the server says it is viewable
  bool overrideRedirect = false;  // full screen without a window manager, or a pop-up menu
  bool managerMaximized = false;  // the manager's _NET_WM_STATE says maximised
  bool managerIconic = false;     // the manager's WM_STATE says iconic
  // The X geometry asked for last, in root pixels: a ConfigureNotify that
  // brings it is the program's own move, not the manager's.
  int x = 0, y = 0, width = 0, height = 0;
  // The places asked for that the server has not confirmed yet, oldest
  // first: a ConfigureNotify that brings one of them is the program's own
  // (a manager applies the requests it redirects later, in order).
  struct Place {
    int x, y, width, height;
    bool operator==(const Place&) const = default;
  };
  std::deque<Place> asked;
  // The place asked for as the manager's maximised state was left: the
  // manager confirms it more than once (openbox: as it restores the state,
  // a synthetic and the real ConfigureNotify, then again for the request),
  // and a repeat is no move of its own. Until a later request is confirmed
  // or the manager places the window itself.
  std::optional<Place> restoreAsked;
  // The program asked a new size together with a move that the manager may
  // not carry out: until the window's real place is known again, a place of
  // the manager's own overrules the program's.
  bool resizeAsked = false;
  bool reparented = false;  // a manager's frame holds it
  Window parent = 0;        // that frame, a window on the root
};

// Creates the window (unmapped) for the frame with the events of eventMask.
void CreateTopLevelWindow(Display* display, Visual* visual, int depth, long eventMask, const Atoms& atoms,
                          const FrameInfo& info, Window owner, TopLevelWindow* frame);
// The place a window not yet mapped is to be shown at, for the manager
// (the size limits set before stay).
void SetPlaceHints(Display* display, Window window, int x, int y, int width, int height);
// The least and the largest size the manager is to give the window, in
// root pixels; a largest side of 0: no largest size.
void SetSizeLimitHints(Display* display, Window window, int minWidth, int minHeight, int maxWidth, int maxHeight);
// The frame's title, UTF-8, as the window's title (_NET_WM_NAME; WM_NAME
// as STRING or COMPOUND_TEXT).
void SetFrameTitle(Display* display, const Atoms& atoms, Window window, const std::string& utf8);

}  // namespace drv
