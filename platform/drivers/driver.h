// The one interface between the window services core and a display driver.
// The core owns every window, message, timer and painting decision and the
// screen surface every window draws on; a driver reports the screen's size,
// delivers raw input, presents the parts of the screen surface that changed,
// shows the pointer and the tracking outline, may answer message boxes, and
// is told about the frames whose parent is the desktop (a desktop driver
// shows each as a window of its own). Every call has a body that does
// nothing, so a driver fills only what its display has.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "clipboard/clipboard_store.h"

namespace drv {

struct Metrics {
  LONG screenWidth = 1024;
  LONG screenHeight = 768;
  LONG sizeBorder = 4;  // SV_CXSIZEBORDER and SV_CYSIZEBORDER
  LONG titleBar = 20;   // SV_CYTITLEBAR
  // The part of the screen frames may take (exclusive right and top); all of
  // it when the right or top is 0.
  RECTL workArea{0, 0, 0, 0};
};

// A monitor the screen is shown on and the part of it frames may take (the
// monitor less the desktop's panels), in screen coordinates (exclusive right
// and top).
struct Monitor {
  RECTL area{0, 0, 0, 0};
  RECTL work{0, 0, 0, 0};
};

enum class EventType {
  KeyDown,
  KeyUp,
  ButtonDown,
  ButtonUp,
  PointerMove,
  Wheel,  // one step of the wheel at x, y: button 1 away from the user, 2 towards
  Close,  // the user asks the active frame (or the frame in window) to close
  // The desktop's window manager moved or sized the frame in window (to
  // x, y, cx, cy) or changed its state; it may place a maximised frame
  // elsewhere than the layer would (FramePlaced after FrameMaximized).
  FramePlaced,
  FrameMaximized,
  FrameMinimized,
  FrameRestored,
  FrameActivated,   // the frame in window got the keyboard from the desktop
  WorkAreaChanged,  // ScreenMetrics().workArea or Monitors() is new
  FilesDropped,     // files (absolute host paths) dropped on the frame in window
};

// One raw input event. Positions are screen coordinates, origin at the
// lower left.
struct InputEvent {
  EventType type = EventType::PointerMove;
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;  // FramePlaced: the frame's new size
  LONG cy = 0;
  // FramePlaced: the manager's own place for a frame the program asked to
  // show, or to take a new size, elsewhere (it showed it elsewhere, or kept
  // it where it was while giving it the new size).
  bool overruled = false;
  USHORT button = 0;      // 1, 2 or 3 for button events
  USHORT virtualKey = 0;  // VK_* for keys that have one, else 0
  USHORT character = 0;   // the character a key gives, else 0
  UCHAR scanCode = 0;
  // The frame the event came to on a desktop with windows of its own (the
  // pointer's events go to the window under it within that frame); 0 when
  // the position alone says.
  HWND window = 0;
  std::vector<std::string> files;  // FilesDropped
};

// How a frame stands on the desktop.
enum class FrameState { Normal, Maximized, Minimized, FullScreen };

// What a driver is told when a frame whose parent is the desktop is made.
struct FrameInfo {
  HWND frame = 0;
  HWND owner = 0;         // the frame it belongs to (a message box's owner), or 0
  bool messageBox = false;
  bool popupMenu = false;  // a menu over its owner: shown where it is put, never managed
  bool sizeable = false;  // it has a sizing border
};

// A side of a frame's largest size that sets no limit.
constexpr LONG kNoSizeLimit = 0x7FFF;

class Driver {
 public:
  virtual ~Driver() = default;

  virtual Metrics ScreenMetrics() const { return Metrics{}; }
  // The monitors, the primary one first; none where the screen is one
  // monitor whose work area is ScreenMetrics().workArea.
  virtual std::vector<Monitor> Monitors() const { return {}; }
  // The metrics the core goes by (the driver's own, or PM_METRICS), before
  // any other call; false with the reason in *error when the display cannot
  // show a screen of that size.
  virtual bool UseMetrics(const Metrics&, std::string*) { return true; }
  // Waits at most timeoutMs (negative: without limit) for the next input
  // event. Called only when the core has nothing else to do. Without input
  // of its own a display asks the program to close.
  virtual bool NextEvent(LONG timeoutMs, InputEvent* event);
  // Shows the screen surface's rectangle (exclusive right and top).
  virtual void Present(const RECTL&) {}
  // Whether the screen surface's desktop, the part no frame covers, is
  // seen; a display showing only the frames (each its own window) leaves it
  // undrawn.
  virtual bool ShowsDesktop() const { return true; }
  // The frames of the desktop the layer shows, front first, as they stand
  // when the screen is presented.
  virtual void StackFrames(const std::vector<HWND>&) {}
  // The pointer shape: an SPTR_* value, 0 for no pointer.
  virtual void SetPointerShape(SHORT) {}
  virtual void SetPointerPosition(LONG, LONG) {}
  // Where the pointer is, on a display whose pointer is the user's: the
  // layer starts from there and moves it only where a program asks. False
  // where the layer keeps the pointer itself (it starts at the centre).
  virtual bool QueryPointerPosition(POINTL*) { return false; }
  // Shows the outline WinTrackRect moves (screen coordinates, exclusive
  // right and top) over the screen without changing it; nullptr removes it.
  virtual void ShowTrackingRect(const RECTL*) {}
  // Answers a message box without showing it (an MBID_* value), or returns 0
  // so that the core shows it and waits for the user.
  virtual USHORT AnswerMessageBox(PSZ, PSZ, USHORT) { return 0; }
  // Where the clipboard keeps its content: the directory store unless the
  // display system has a clipboard of its own.
  virtual const clip::Store& ClipboardStore() const { return clip::DirectoryStore(); }

  // Frames whose parent is the desktop. Places are screen rectangles
  // (exclusive right and top). A frame is shown only once everything in it
  // has been painted.
  virtual void FrameCreated(const FrameInfo&) {}
  virtual void FramePlaced(HWND, const RECTL&, FrameState) {}
  // The smallest and largest sizes the frame may be given (its border
  // drags, the desktop's window manager); kNoSizeLimit a side: none.
  virtual void FrameSizeLimits(HWND, const SIZEL& /*least*/, const SIZEL& /*most*/) {}
  virtual void FrameShown(HWND, bool) {}
  virtual void FrameTitled(HWND, const std::string&) {}  // the title in UTF-8
  virtual void FrameActivated(HWND) {}
  virtual void FrameDestroyed(HWND) {}
  // The user drags the frame's title bar (edges TF_MOVE) or border edges
  // with button 1 held, the pointer at x, y: true when the desktop's window
  // manager takes the drag over, so the core does not track it.
  virtual bool HandOverFrameDrag(HWND, USHORT, LONG, LONG) { return false; }
};

}  // namespace drv
