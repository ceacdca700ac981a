/*
 * Takes driver events one at a time, brings the shared state in Core() up to date (pointer, held
 * keys and buttons, capture, last press) and then posts the message that follows from it. Mouse
 * messages go to the capture window or the one under the pointer, keyboard messages to the active
 * frame's client. State changes before the message is built, because targets, coordinates and
 * modifier flags are all read back from Core(). Frame events take another path: they change the
 * frame directly through WinSetWindowPos.
 */
#include "windows/input.h"

#include <algorithm>

#include "windows/core_state.h"
#include "windows/desktop_frames.h"
#include "windows/file_drops.h"
#include "windows/monitors.h"
#include "windows/window_tree.h"

namespace win {
namespace {

// The KC_* modifier flags of the keys held now.
USHORT ModifierFlags() {
  CoreState& core = Core();
  return static_cast<USHORT>((core.ctrl ? KC_CTRL : 0) | (core.shift ? KC_SHIFT : 0) | (core.alt ? KC_ALT : 0));
}

// Posting of input: dropped when the queue is full, as the platform does.
void PostInput(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { WinPostMsg(hwnd, msg, mp1, mp2); }

// The point relative to the window's own origin, as two 16-bit halves. The casts go through SHORT
// because a captured pointer may lie left of or below the window, which gives negative
// coordinates.
MPARAM PointIn(const Window* w, POINTL screen) {
  POINTL o = ScreenOrigin(w);
  return MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(screen.x - o.x)),
                      static_cast<USHORT>(static_cast<SHORT>(screen.y - o.y)));
}

// The window under the pointer: within the frame whose own desktop window
// the pointer is over, where the driver shows frames as windows of their own.
Window* UnderPointer() {
  CoreState& core = Core();
  return WindowFromPoint(core.pointer, Find(core.pointerFrame));
}

// A capture handle whose window is gone finds nothing, so the target falls back to the window
// under the pointer.
Window* PointerTarget() {
  Window* target = Find(Core().capture);
  return target != nullptr ? target : UnderPointer();
}

// Keys and buttons held are kept by one id each: a key by its virtual key,
// else HeldCharacterBase + its character; a mouse button (0 to 3) by
// HeldButtonBase + its number.
constexpr ULONG HeldCharacterBase = 0x10000;
constexpr ULONG HeldButtonBase = 0x20000;
constexpr ULONG HeldButtonEnd = HeldButtonBase + 4;

// The offset keeps the two kinds of key apart: a key with only the character 0x61 is held as
// 0x10061, which cannot be mistaken for virtual key 0x61.
ULONG KeyId(const drv::InputEvent& e) {
  return e.virtualKey != 0 ? e.virtualKey : HeldCharacterBase + e.character;
}

ULONG ButtonId(const drv::InputEvent& e) { return HeldButtonBase + e.button; }

USHORT HeldButtons() {
  CoreState& core = Core();
  return static_cast<USHORT>(std::count_if(core.keysDown.begin(), core.keysDown.end(), [](ULONG k) {
    return k >= HeldButtonBase && k < HeldButtonEnd;
  }));
}

}  // namespace

bool ButtonHeld() { return HeldButtons() > 0; }

// Once an id is gone from the list, Key finds no press for the later release and posts nothing.
// The modifiers stay listed because their releases must still get through to clear the flags in
// Core().
void DropHeldKeys() {
  std::erase_if(Core().keysDown, [](ULONG k) {
    return k < HeldButtonBase && k != VK_CTRL && k != VK_SHIFT && k != VK_ALT && k != VK_ALTGRAF;
  });
}

namespace {

bool TakeHeld(ULONG id) {
  auto& keys = Core().keysDown;
  auto it = std::find(keys.begin(), keys.end(), id);
  if (it == keys.end()) return false;
  keys.erase(it);
  return true;
}

void ButtonDown(const drv::InputEvent& e) {
  CoreState& core = Core();
  Window* target = PointerTarget();
  if (target == nullptr) return;
  // The frame is activated before the press is posted, so the program handles the click with its
  // frame already in front.
  if (Window* frame = TopLevelFrame(target); frame != nullptr && frame->handle != core.activeFrame) {
    WinSetWindowPos(frame->handle, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  }

  const auto now = std::chrono::steady_clock::now();
  const LONG dblclkTime = WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME);
  // A press straight after a double-click never counts as another one: three quick presses give
  // down, double, down. Button, window, time and distance must all match the previous press.
  const bool dbl = !core.lastDownWasDouble && core.lastDownButton == e.button &&
                   core.lastDownWindow == target->handle &&
                   now - core.lastDownTime <= std::chrono::milliseconds(dblclkTime) &&
                   std::abs(core.pointer.x - core.lastDownAt.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
                   std::abs(core.pointer.y - core.lastDownAt.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
  core.lastDownButton = e.button;
  core.lastDownWindow = target->handle;
  core.lastDownAt = core.pointer;
  core.lastDownTime = now;
  core.lastDownWasDouble = dbl;

  core.keysDown.push_back(ButtonId(e));
  // The pressed window keeps the capture until the last button is up, so moves and releases reach
  // it even when the pointer has left it.
  core.capture = target->handle;
  // Each button has three consecutive messages, down, up and double-click: button 2 starts at
  // WM_BUTTON1DOWN + 3, and its double-click is 2 further on.
  USHORT base = static_cast<USHORT>(WM_BUTTON1DOWN + 3 * (e.button - 1));
  PostInput(target->handle, dbl ? base + 2 : base, PointIn(target, core.pointer), MPFROM2SHORT(0, ModifierFlags()));
}

void ButtonUp(const drv::InputEvent& e) {
  CoreState& core = Core();
  if (!TakeHeld(ButtonId(e))) return;  // a release whose press nobody saw
  // The target is found before the capture is let go; the other way round, a release outside the
  // pressed window would go to whatever lies under the pointer.
  Window* target = PointerTarget();
  if (HeldButtons() == 0) core.capture = 0;
  if (target == nullptr) return;
  USHORT msg = static_cast<USHORT>(WM_BUTTON1UP + 3 * (e.button - 1));
  PostInput(target->handle, msg, PointIn(target, core.pointer), MPFROM2SHORT(0, ModifierFlags()));
}

void PointerMove() {
  CoreState& core = Core();
  Window* target = PointerTarget();
  if (target == nullptr || target->handle == HWND_DESKTOP) return;
  PostInput(target->handle, WM_MOUSEMOVE, PointIn(target, core.pointer), MPFROM2SHORT(0, ModifierFlags()));
}

// A wheel step scrolls the window under the pointer by a line; over a push
// button its owner scrolls.
void Wheel(const drv::InputEvent& e) {
  Window* target = UnderPointer();
  if (IsButton(target)) target = Find(target->owner);
  if (target == nullptr || target->handle == HWND_DESKTOP) return;
  PostInput(target->handle, WM_VSCROLL, 0, MPFROM2SHORT(0, e.button == 1 ? SB_LINEUP : SB_LINEDOWN));
}

// What the desktop's window manager did to a frame of the program.
void FrameEvent(const drv::InputEvent& e) {
  CoreState& core = Core();
  Window* frame = Find(e.window);
  if (!IsFrame(frame)) return;
  const HWND hwnd = frame->handle;
  // The flag is set only while the calls below run. Each case leaves by break, not return, so that
  // the last line clears it again.
  core.placedByDesktop = true;
  switch (e.type) {
    case drv::EventType::FramePlaced: {
      RECTL place{e.x, e.y, e.x + e.cx, e.y + e.cy};
      if (e.overruled) CutToWorkArea(frame, &place);
      WinSetWindowPos(hwnd, 0, static_cast<SHORT>(place.xLeft), static_cast<SHORT>(place.yBottom),
                      static_cast<SHORT>(place.xRight - place.xLeft), static_cast<SHORT>(place.yTop - place.yBottom),
                      SWP_MOVE | SWP_SIZE);
      break;
    }
    case drv::EventType::FrameMaximized:
      // The state is tested first, here and in the cases below, so an event that reports what the
      // frame already is changes nothing.
      if (!frame->maximized) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
      break;
    case drv::EventType::FrameMinimized:
      if (!frame->minimized) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case drv::EventType::FrameRestored:
      if (frame->maximized || frame->minimized) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      break;
    case drv::EventType::FrameActivated:
      if (core.activeFrame != hwnd) WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
      break;
    default:
      break;
  }
  core.placedByDesktop = false;
}

void SetModifier(USHORT virtualKey, bool down) {
  CoreState& core = Core();
  if (virtualKey == VK_CTRL) core.ctrl = down;
  if (virtualKey == VK_SHIFT) core.shift = down;
  if (virtualKey == VK_ALT || virtualKey == VK_ALTGRAF) core.alt = down;
}

void Key(const drv::InputEvent& e, bool down) {
  CoreState& core = Core();
  const ULONG id = KeyId(e);
  USHORT flags = 0;
  if (down) {
    // A repeated press finds its id listed and gets KC_PREVDOWN, with no second entry, so a single
    // release is enough to remove the key.
    if (std::find(core.keysDown.begin(), core.keysDown.end(), id) != core.keysDown.end()) flags |= KC_PREVDOWN;
    else core.keysDown.push_back(id);
  } else {
    if (!TakeHeld(id)) return;  // a release whose press nobody saw
    flags |= KC_KEYUP | KC_PREVDOWN;
  }
  // The modifier is set before the flags are read, so a press of Ctrl carries KC_CTRL and its
  // release does not. This also comes before the check for an active frame, so the modifiers stay
  // right while there is none.
  SetModifier(e.virtualKey, down);
  if (e.virtualKey != 0) flags |= KC_VIRTUALKEY;
  if (e.character != 0) flags |= KC_CHAR;
  if (e.scanCode != 0) flags |= KC_SCANCODE;
  flags |= ModifierFlags();

  Window* frame = Find(core.activeFrame);
  if (frame == nullptr) return;
  // Alt+Space opens the system menu; the program sees neither its press nor
  // its release.
  if (down && e.virtualKey == VK_SPACE && core.alt && (frame->frameFlags & FCF_SYSMENU)) {
    // With the id taken off the list, the release of Space is dropped by the TakeHeld test above.
    TakeHeld(id);
    WinPostMsg(frame->handle, WM_SYSCOMMAND, SC_SYSMENU, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    return;
  }
  Window* focus = Find(frame->client);
  HWND target = focus != nullptr ? focus->handle : frame->handle;
  // The low byte is a repeat count of 1, the high byte the scan code: scan code 0x39 gives 0x3901.
  const USHORT repeatAndScan = static_cast<USHORT>(1 | (e.scanCode << 8));
  PostInput(target, WM_CHAR, MPFROM2SHORT(flags, repeatAndScan), MPFROM2SHORT(e.character, e.virtualKey));
}

}  // namespace

void RequestClose(HWND window) {
  CoreState& core = Core();
  // A handle that is not a frame counts as none. The close is only posted here; FrameProcedure
  // turns SC_CLOSE into WM_CLOSE for the client, or for the frame if it has no client.
  Window* frame = IsFrame(Find(window)) ? Find(window) : Find(core.activeFrame);
  if (frame == nullptr) {
    // The front-most frame, shown or not.
    const auto& top = Desktop()->children;
    for (auto it = top.rbegin(); it != top.rend() && frame == nullptr; ++it) {
      if (IsFrame(Find(*it))) frame = Find(*it);
    }
  }
  if (frame != nullptr) WinPostMsg(frame->handle, WM_SYSCOMMAND, SC_CLOSE, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  else WinPostMsg(0, WM_QUIT, 0, 0);
}

void HandleInputEvent(const drv::InputEvent& e) {
  CoreState& core = Core();
  switch (e.type) {
    case drv::EventType::ButtonDown:
    case drv::EventType::ButtonUp:
    case drv::EventType::PointerMove:
    case drv::EventType::Wheel:
      // This is set before PointerMove runs, since the search for the window under the pointer
      // starts from it.
      core.pointerFrame = e.window;
      // A click or wheel step at a new position posts a move first, so the window hears where the
      // pointer is before it hears of the button.
      if (core.pointer.x != e.x || core.pointer.y != e.y || e.type == drv::EventType::PointerMove) {
        core.pointer = POINTL{e.x, e.y};
        PointerMove();
      }
      // Plain moves, with no button in this range, end here. The handlers below compute message
      // numbers from the button and rely on it being 1 to 3.
      if (e.button < 1 || e.button > 3) return;
      if (e.type == drv::EventType::Wheel) Wheel(e);
      if (e.type == drv::EventType::ButtonDown) ButtonDown(e);
      if (e.type == drv::EventType::ButtonUp) ButtonUp(e);
      return;
    case drv::EventType::KeyDown:
      Key(e, true);
      return;
    case drv::EventType::KeyUp:
      Key(e, false);
      return;
    case drv::EventType::Close:
      RequestClose(e.window);
      return;
    case drv::EventType::FilesDropped:
      TakeDrop(e.window, e.files);
      return;
    case drv::EventType::FramePlaced:
    case drv::EventType::FrameMaximized:
    case drv::EventType::FrameMinimized:
    case drv::EventType::FrameRestored:
    case drv::EventType::FrameActivated:
      FrameEvent(e);
      return;
    case drv::EventType::WorkAreaChanged:
      core.metrics.workArea = core.driver->ScreenMetrics().workArea;
      ReadMonitors();
      return;
  }
}

}  // namespace win
