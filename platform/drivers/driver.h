// The one interface between the window services core and a display driver.
// The core owns every window, message, timer and painting decision; a driver
// only reports the screen's size and metrics, delivers raw input, presents
// the parts of the screen surface that changed, shows the pointer and may
// answer message boxes itself.
#pragma once

#include <memory>
#include <string>

#include "platform/types.h"
#include "services/clipboard_store.h"

namespace drv {

struct Metrics {
  LONG screenWidth = 640;
  LONG screenHeight = 480;
  LONG sizeBorder = 4;  // SV_CXSIZEBORDER and SV_CYSIZEBORDER
  LONG titleBar = 20;   // SV_CYTITLEBAR
  // The part of the screen frames may take (exclusive right and top); all of
  // it when the right or top is 0.
  RECTL workArea{0, 0, 0, 0};
};

enum class EventType {
  KeyDown,
  KeyUp,
  ButtonDown,
  ButtonUp,
  PointerMove,
  Close,  // the user asks the active frame to close
};

// One raw input event. Pointer positions are screen coordinates, origin at
// the lower left.
struct InputEvent {
  EventType type = EventType::PointerMove;
  LONG x = 0;
  LONG y = 0;
  USHORT button = 0;      // 1, 2 or 3 for button events
  USHORT virtualKey = 0;  // VK_* for keys that have one, else 0
  USHORT character = 0;   // the character a key gives, else 0
  UCHAR scanCode = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;

  virtual Metrics ScreenMetrics() const = 0;
  // Waits at most timeoutMs (negative: without limit) for the next input
  // event. Called only when the core has nothing else to do.
  virtual bool NextEvent(LONG timeoutMs, InputEvent* event) = 0;
  // Shows the screen surface's rectangle (exclusive right and top).
  virtual void Present(const RECTL& dirty) = 0;
  // The pointer shape: an SPTR_* value, 0 for no pointer.
  virtual void SetPointerShape(SHORT systemPointer) = 0;
  virtual void SetPointerPosition(LONG x, LONG y) = 0;
  // Shows the outline WinTrackRect moves (screen coordinates, exclusive
  // right and top) over the screen without changing it; nullptr removes it.
  virtual void ShowTrackingRect(const RECTL* screen) = 0;
  // Answers a message box without showing it (an MBID_* value), or returns 0
  // so that the core shows it and waits for the user.
  virtual USHORT AnswerMessageBox(PSZ caption, PSZ text, USHORT style) = 0;
  // The message loop is about to end (WinGetMsg returns FALSE); no window
  // has been destroyed yet.
  virtual void MessageLoopEnding() = 0;
  // Where the clipboard keeps its content: the directory store unless the
  // display system has a clipboard of its own.
  virtual const clip::Store& ClipboardStore() const { return clip::DirectoryStore(); }
};

// Opens the driver PM_DISPLAY names ("null" when unset). On failure returns
// nullptr with the reason in *error.
std::unique_ptr<Driver> OpenDriver(std::string* error);
// For tests of the core: the next OpenDriver returns this driver instead.
void SetNextDriver(std::unique_ptr<Driver> driver);

}  // namespace drv
