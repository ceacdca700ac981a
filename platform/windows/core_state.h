// The process-wide state of the window services: anchor block, queue, the
// window tree, classes, timers, input state and the driver. Internal to the
// layer; every call of the window services works on this one record.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "platform/win.h"

namespace win {

struct WindowClass {
  PFNWP procedure = nullptr;
  ULONG style = 0;
};

struct Window {
  HWND handle = 0;
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // bottom of the z-order first
  std::string className;
  PFNWP procedure = nullptr;
  ULONG classStyle = 0;
  ULONG style = 0;
  USHORT id = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // in the parent's coordinates
  std::string text;       // in the layer's character set
  std::string hostTitle;  // frames titled with a host text: that text in UTF-8, else empty
  bool destroying = false;
  bool invalid = false;
  RECTL invalidRect{};  // window coordinates, exclusive right and top

  // Frames.
  ULONG frameFlags = 0;
  HWND client = 0;
  HBITMAP icon = 0;  // from the icon resource, when FCF_ICON found one
  bool maximized = false;
  bool minimized = false;  // shown as its icon at the bottom of the screen
  SWP restore{};           // position before maximising or minimising
  SIZEL minTrack{0, 0};    // the program's smallest frame (WinSetMinTrackSize)
  SIZEL maxTrack{0, 0};    // its largest (WinSetMaxTrackSize); 0: no limit
  bool shownByDriver = false;  // a frame of the desktop the driver shows

  // Push buttons: held while button 1 went down on it and is not yet up;
  // pressed while held with the pointer over it.
  bool held = false;
  bool pressed = false;
};

struct Timer {
  HWND window = 0;
  USHORT id = 0;
  ULONG period = 0;
  std::chrono::steady_clock::time_point due;
};

struct CoreState {
  HAB anchorBlock = 0;
  HMQ queue = 0;
  std::unique_ptr<drv::Driver> driver;
  drv::Metrics metrics;
  std::string screenshot;  // PM_SCREENSHOT: where the screen goes when the loop ends
  std::chrono::steady_clock::time_point started;

  std::map<std::string, WindowClass> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::deque<QMSG> posted;
  std::vector<Timer> timers;
  USHORT dispatching = 0;  // the message WinDispatchMsg is handing on, else 0

  HWND activeFrame = 0;
  HWND capture = 0;
  POINTL pointer{};
  // The monitors frames are placed on (windows/monitors.h).
  std::vector<drv::Monitor> monitors;
  // The display's pointer is the user's (see drv::Driver::QueryPointerPosition).
  bool usersPointer = false;
  // The frame whose own desktop window the pointer is over (0 where the
  // driver shows no frame windows of its own).
  HWND pointerFrame = 0;
  // True while a place the desktop's window manager gave a frame is taken
  // over: the work-area guard leaves it as it is.
  bool placedByDesktop = false;
  HPOINTER pointerShape = 0;

  // Keys and mouse buttons held (see input.cpp for the ids), and the
  // modifiers.
  std::vector<ULONG> keysDown;
  bool ctrl = false, shift = false, alt = false;

  // Double-click detection: the last button press.
  USHORT lastDownButton = 0;
  HWND lastDownWindow = 0;
  POINTL lastDownAt{};
  std::chrono::steady_clock::time_point lastDownTime;
  bool lastDownWasDouble = false;
  // The desktop frame whose title bar button 1 pressed, not yet dragged.
  HWND titleBarPress = 0;
};

// The one state record (created by WinInitialize, reset by WinTerminate).
CoreState& Core();
// True between WinInitialize and WinTerminate.
bool Initialized();
bool ValidAnchorBlock(HAB hab);

// Milliseconds since WinInitialize, the time of queue messages.
ULONG Now();

}  // namespace win
