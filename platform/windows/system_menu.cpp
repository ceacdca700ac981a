/*
 * Shows a frame's system menu as a pop-up window and runs a message loop of its own until
 * something is chosen or the menu is closed. OpenSystemMenu builds the items, publishes the menu
 * through the shown pointer and dispatches messages; MenuClientProcedure turns pointer and key
 * input into a highlight or a choice. A choice other than 0 ends the loop. The menu is then
 * destroyed, the earlier active frame comes back, and the command is posted to the owner.
 */
#include "windows/system_menu.h"

#include <algorithm>
#include <cctype>

#include "graphics/screen.h"
#include "platform/gpi.h"
#include "windows/frame.h"
#include "windows/input.h"
#include "windows/window_tree.h"

namespace win {
namespace {

constexpr const char* kMenuClientClass = "#system-menu";
constexpr LONG kItemHeight = 16;
constexpr LONG kMargin = 12;

// The menu being shown: its frame, items, the highlighted item (-1 none)
// and the choice (0 while it waits, kCancelled when closed without one).
constexpr USHORT kCancelled = 1;
// Lives on the stack of OpenSystemMenu, so nothing may keep a pointer to it after that call
// returns.
struct OpenMenu {
  HWND frame = 0;
  HWND client = 0;
  std::vector<SystemMenuItem> items;
  LONG highlighted = -1;
  USHORT choice = 0;
};
// Null when no menu is open, which is also what stops a second one from opening.
OpenMenu* shown = nullptr;

LONG ItemAt(HWND client, SHORT y) {
  RECTL whole;
  WinQueryWindowRect(client, &whole);
  // y counts from the bottom while items count from the top. In a client 96 high, y 95 and 80 give
  // item 0, y 79 gives 1 and y 0 gives 5.
  const LONG index = (whole.yTop - 1 - y) / kItemHeight;
  return y >= 0 && index >= 0 && index < static_cast<LONG>(shown->items.size()) ? index : -1;
}

void Highlight(LONG index) {
  // Pointer moves within one item end here and cause no repaint.
  if (index == shown->highlighted) return;
  shown->highlighted = index;
  WinInvalidateRect(shown->client, nullptr, FALSE);
}

void Choose(LONG index) {
  // A disabled item or -1 leaves choice at 0, so the menu stays open.
  if (index >= 0 && shown->items[index].enabled) shown->choice = shown->items[index].command;
}

// The next enabled item from the highlighted one, step +1 or -1, round.
void Step(LONG step) {
  const LONG count = static_cast<LONG>(shown->items.size());
  // With nothing highlighted, the start is set so that the first step lands on an end of the list:
  // of six items, down gives (-1 + 1 + 6) % 6 = 0 and up gives (0 - 1 + 6) % 6 = 5.
  LONG at = shown->highlighted < 0 ? (step > 0 ? -1 : 0) : shown->highlighted;
  for (LONG n = 0; n < count; ++n) {
    at = (at + step + count) % count;
    if (shown->items[at].enabled) return Highlight(at);
  }
}

void Key(MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  if (flags & KC_KEYUP) return;
  if (flags & KC_VIRTUALKEY) {
    switch (USHORT2FROMMP(mp2)) {
      case VK_UP: return Step(-1);
      case VK_DOWN: return Step(1);
      case VK_NEWLINE:
      case VK_ENTER: return Choose(shown->highlighted);
      case VK_ESC:
        shown->choice = kCancelled;
        return;
      default: break;
    }
  }
  if (flags & KC_CHAR) {
    // The mnemonics are lower case, so folding the key lets Shift or Caps Lock make no difference.
    const int c = std::tolower(USHORT1FROMMP(mp2) & 0xFF);
    for (size_t i = 0; i < shown->items.size(); ++i)
      if (shown->items[i].mnemonic == c) Choose(static_cast<LONG>(i));
  }
}

void Paint(HWND hwnd) {
  RECTL area;
  HPS hps = WinBeginPaint(hwnd, 0, &area);
  RECTL whole;
  WinQueryWindowRect(hwnd, &whole);
  WinFillRect(hps, &whole, CLR_PALEGRAY);
  for (size_t i = 0; i < shown->items.size(); ++i) {
    const SystemMenuItem& item = shown->items[i];
    // Rows are laid out from the top down with the same height ItemAt divides by, so the item
    // drawn under the pointer is the one it finds.
    const LONG top = whole.yTop - static_cast<LONG>(i) * kItemHeight;
    const bool lit = static_cast<LONG>(i) == shown->highlighted;
    if (lit) {
      RECTL bar{whole.xLeft, top - kItemHeight, whole.xRight, top};
      WinFillRect(hps, &bar, CLR_DARKBLUE);
    }
    // Grey wins over the highlight: a disabled item under the pointer gets the bar but keeps its
    // grey text.
    GpiSetColor(hps, !item.enabled ? CLR_DARKGRAY : lit ? CLR_WHITE : CLR_BLACK);
    POINTL at{kMargin, top - kItemHeight + 5};
    GpiMove(hps, &at);
    const std::string text = item.text;
    GpiCharString(hps, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()));
  }
  WinEndPaint(hps);
}

MRESULT MenuClientProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // shown is still null while the window is being created and null again when it is destroyed; the
  // cases below all need it.
  if (shown == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      Highlight(ItemAt(hwnd, SHORT2FROMMP(mp1)));
      return TRUE;
    case WM_BUTTON1DOWN:
      Highlight(ItemAt(hwnd, SHORT2FROMMP(mp1)));
      return TRUE;
    case WM_BUTTON1UP:
      // The release chooses, not the press, so the pointer can be dragged to another item before
      // letting go.
      Choose(ItemAt(hwnd, SHORT2FROMMP(mp1)));
      return TRUE;
    case WM_CHAR:
      Key(mp1, mp2);
      return TRUE;
    case WM_CLOSE:
      // Cancels the menu only; the default handling would post WM_QUIT and end the program's loop.
      shown->choice = kCancelled;
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

bool IsPress(USHORT msg) {
  return msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN || msg == WM_BUTTON1DBLCLK ||
         msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
}
// The first test relies on the pointer messages being numbered in one run from WM_MOUSEMOVE to
// WM_BUTTON3DBLCLK.
bool IsInput(USHORT msg) { return (msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK) || msg == WM_CHAR; }

// Below the frame's system-menu box, or above it where the screen ends.
POINTL MenuPlace(const Window* frame, LONG cx, LONG cy) {
  const POINTL origin = ScreenOrigin(frame);
  const RECTL box = FramePartRect(frame, FramePart::SystemMenu);
  LONG x = origin.x + box.xLeft;
  // A window's y is its bottom edge, so subtracting the height puts the menu's top at the bottom
  // of the box.
  LONG y = origin.y + box.yBottom - cy;
  if (y < 0) y = origin.y + box.yTop;
  // The inner max keeps the upper bound from falling below 0 for a menu wider than the screen, as
  // clamp needs its bounds in order.
  x = std::clamp<LONG>(x, 0, std::max<LONG>(0, Core().metrics.screenWidth - cx));
  y = std::clamp<LONG>(y, 0, std::max<LONG>(0, Core().metrics.screenHeight - cy));
  return POINTL{x, y};
}

}  // namespace

// The enabled flags are worked out from the frame's state at the moment of the call; an open menu
// does not follow later changes.
std::vector<SystemMenuItem> SystemMenuItems(const Window* frame) {
  const ULONG flags = frame->frameFlags;
  const bool normal = !frame->maximized && !frame->minimized;
  return {
      {"Restore", 'r', SC_RESTORE, !normal},
      {"Move", 'm', SC_MOVE, !frame->maximized},
      {"Size", 's', SC_SIZE, normal && (flags & FCF_SIZEBORDER) != 0},
      {"Minimise", 'n', SC_MINIMIZE, !frame->minimized && (flags & FCF_MINBUTTON) != 0},
      {"Maximise", 'x', SC_MAXIMIZE, !frame->maximized && (flags & FCF_MAXBUTTON) != 0},
      {"Close", 'c', SC_CLOSE, true},
  };
}

void OpenSystemMenu(Window* frame) {
  if (shown != nullptr || frame == nullptr) return;
  Core().classes[kMenuClientClass] = WindowClass{MenuClientProcedure, CS_SIZEREDRAW};
  OpenMenu menu;
  menu.items = SystemMenuItems(frame);
  LONG textWidth = 0;
  for (const SystemMenuItem& item : menu.items)
    textWidth = std::max(textWidth, gfx::TextWidth(item.text, static_cast<LONG>(std::char_traits<char>::length(item.text))));
  // The handle is kept because the frame may be destroyed while the loop runs; after the loop it
  // is looked up again and the pointer is not used.
  const HWND owner = frame->handle;
  menu.frame = CreateStandardFrame(HWND_DESKTOP, 0, FCF_BORDER, kMenuClientClass, "", 0, 0, &menu.client, owner,
                                   FrameRole::PopupMenu);
  if (menu.frame == 0) return;
  shown = &menu;
  // Six items give a height of 6 * 16 + 2 = 98, and a widest text of 60 gives a width of 60 + 36 +
  // 2 = 98.
  const LONG cx = textWidth + 3 * kMargin + 2, cy = static_cast<LONG>(menu.items.size()) * kItemHeight + 2;
  const POINTL at = MenuPlace(frame, cx, cy);
  // Read before the menu is activated below, which would replace it.
  const HWND previous = Core().activeFrame;
  WinSetWindowPos(menu.frame, HWND_TOP, static_cast<SHORT>(at.x), static_cast<SHORT>(at.y), static_cast<SHORT>(cx),
                  static_cast<SHORT>(cy), SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  QMSG msg{};
  bool ended = false;
  while (menu.choice == 0) {
    // The loop takes messages for all windows, so painting and timers elsewhere go on while the
    // menu is open. FALSE here means WM_QUIT was taken from the queue, so it has to be posted
    // again below.
    if (!WinGetMsg(Core().anchorBlock, &msg, 0, 0, 0)) {
      ended = true;
      break;
    }
    if (IsInput(msg.msg) && !IsWithin(Find(msg.hwnd), menu.frame)) {
      // Moves, releases and keys meant for other windows are dropped while the menu is open.
      if (!IsPress(msg.msg)) continue;
      // A press elsewhere closes the menu; a double-click goes on as well.
      menu.choice = kCancelled;
      if (msg.msg == WM_BUTTON1DBLCLK) WinPostMsg(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
      break;
    }
    WinDispatchMsg(Core().anchorBlock, &msg);
  }
  // Reset before the window is destroyed, so its last messages get the default handling and do not
  // touch the finished menu.
  shown = nullptr;
  DropHeldKeys();
  WinDestroyWindow(menu.frame);
  if (Find(previous) != nullptr) WinSetWindowPos(previous, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  if (ended) {
    WinPostMsg(0, WM_QUIT, 0, 0);  // the outer loop ends too
  } else if (menu.choice != kCancelled && Find(owner) != nullptr) {
    // Posted, not sent, so the frame acts on the command after this call has returned to its own
    // loop.
    WinPostMsg(owner, WM_SYSCOMMAND, menu.choice, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  }
}

}  // namespace win
