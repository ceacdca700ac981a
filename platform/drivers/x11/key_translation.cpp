/*
 * Turns an X key event into the virtual key, character and scan code of the layer's input event.
 * TranslateKey looks the key symbol up in a table first and falls back to the character Xlib
 * gives; a key that yields neither is reported as false with the event untouched. Modifier flags
 * are not set here; SetsModifierFlag only tells which virtual keys affect them.
 */
#include "drivers/x11/key_translation.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/win.h"

namespace drv {
namespace {

// One row of the table. A character of 0 means the key gives none, and several symbols may share a
// virtual key: both Shift keys give VK_SHIFT but keep their own scan codes.
struct KeyOfSymbol {
  KeySym symbol;
  USHORT virtualKey;
  USHORT character;
  UCHAR scanCode;
};

// Keys with a virtual key, with the character they also give and the scan
// code of the usual PC keyboard.
constexpr KeyOfSymbol kVirtualKeys[] = {
    {XK_Escape, VK_ESC, 0x1B, 0x01},
    {XK_BackSpace, VK_BACKSPACE, 0x08, 0x0E},
    {XK_Tab, VK_TAB, 0x09, 0x0F},
    {XK_ISO_Left_Tab, VK_BACKTAB, 0, 0x0F},
    {XK_Return, VK_NEWLINE, 0x0D, 0x1C},
    {XK_KP_Enter, VK_ENTER, 0x0D, 0x1C},
    {XK_space, VK_SPACE, ' ', 0x39},
    {XK_Control_L, VK_CTRL, 0, 0x1D},
    {XK_Control_R, VK_CTRL, 0, 0x1D},
    {XK_Shift_L, VK_SHIFT, 0, 0x2A},
    {XK_Shift_R, VK_SHIFT, 0, 0x36},
    {XK_Alt_L, VK_ALT, 0, 0x38},
    {XK_Meta_L, VK_ALT, 0, 0x38},
    {XK_Alt_R, VK_ALTGRAF, 0, 0x38},
    {XK_ISO_Level3_Shift, VK_ALTGRAF, 0, 0x38},
    {XK_Caps_Lock, VK_CAPSLOCK, 0, 0x3A},
    {XK_Num_Lock, VK_NUMLOCK, 0, 0x45},
    {XK_Scroll_Lock, VK_SCRLLOCK, 0, 0x46},
    {XK_Pause, VK_PAUSE, 0, 0x45},
    {XK_Print, VK_PRINTSCRN, 0, 0x37},
    {XK_F1, VK_F1, 0, 0x3B},
    {XK_F2, VK_F2, 0, 0x3C},
    {XK_F3, VK_F3, 0, 0x3D},
    {XK_F4, VK_F4, 0, 0x3E},
    {XK_F5, VK_F5, 0, 0x3F},
    {XK_F6, VK_F6, 0, 0x40},
    {XK_F7, VK_F7, 0, 0x41},
    {XK_F8, VK_F8, 0, 0x42},
    {XK_F9, VK_F9, 0, 0x43},
    {XK_F10, VK_F10, 0, 0x44},
    {XK_F11, VK_F11, 0, 0x57},
    {XK_F12, VK_F12, 0, 0x58},
    {XK_Home, VK_HOME, 0, 0x47},
    {XK_KP_Home, VK_HOME, 0, 0x47},
    {XK_Up, VK_UP, 0, 0x48},
    {XK_KP_Up, VK_UP, 0, 0x48},
    {XK_Prior, VK_PAGEUP, 0, 0x49},
    {XK_KP_Prior, VK_PAGEUP, 0, 0x49},
    {XK_Left, VK_LEFT, 0, 0x4B},
    {XK_KP_Left, VK_LEFT, 0, 0x4B},
    {XK_Right, VK_RIGHT, 0, 0x4D},
    {XK_KP_Right, VK_RIGHT, 0, 0x4D},
    {XK_End, VK_END, 0, 0x4F},
    {XK_KP_End, VK_END, 0, 0x4F},
    {XK_Down, VK_DOWN, 0, 0x50},
    {XK_KP_Down, VK_DOWN, 0, 0x50},
    {XK_Next, VK_PAGEDOWN, 0, 0x51},
    {XK_KP_Next, VK_PAGEDOWN, 0, 0x51},
    {XK_Insert, VK_INSERT, 0, 0x52},
    {XK_KP_Insert, VK_INSERT, 0, 0x52},
    {XK_Delete, VK_DELETE, 0, 0x53},
    {XK_KP_Delete, VK_DELETE, 0, 0x53},
};

// X key codes are the kernel's key codes plus 8; below 0x59 those are the
// PC scan codes.
UCHAR ScanCodeOf(unsigned keycode) { return keycode >= 9 && keycode < 0x59 + 8 ? static_cast<UCHAR>(keycode - 8) : 0; }

}  // namespace

bool TranslateKey(const XKeyEvent& key, InputEvent* event) {
  // Ctrl gives the key's own character (with KC_CTRL), not a control code.
  XKeyEvent plain = key;
  // Ctrl+A thus gives 'a' and not 0x01. Shift stays in the state, so Ctrl+Shift+A still gives 'A'.
  plain.state &= ~static_cast<unsigned>(ControlMask);
  char text[8];
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&plain, text, sizeof text, &symbol, nullptr);
  // The table goes before the text because keys such as Return, Tab and space also produce a
  // character and would otherwise lose their virtual key. The keypad follows Num Lock: its 7 key
  // is VK_HOME when it reports XK_KP_Home, and the character '7' when it reports a digit.
  for (const KeyOfSymbol& k : kVirtualKeys) {
    if (k.symbol == symbol) {
      event->virtualKey = k.virtualKey;
      event->character = k.character;
      event->scanCode = k.scanCode;
      return true;
    }
  }
  const auto c = static_cast<unsigned char>(text[0]);
  // What remains must be exactly one printable byte. Dead keys and unlisted function keys give no
  // text, and control characters are dropped.
  if (length != 1 || c < 0x20 || c == 0x7F) return false;
  event->virtualKey = 0;
  event->character = c;
  // Key code 38 gives scan code 30 (0x1E); a code outside the range ScanCodeOf covers gives 0.
  event->scanCode = ScanCodeOf(key.keycode);
  return true;
}

bool SetsModifierFlag(USHORT virtualKey) {
  // The lock keys are not among these, although they have virtual keys in the table.
  return virtualKey == VK_CTRL || virtualKey == VK_SHIFT || virtualKey == VK_ALT || virtualKey == VK_ALTGRAF;
}

}  // namespace drv
