// WinMessageBox: recorded in the message box log; answered by the driver
// when it can (the null display answers OK at once), else shown as a modal
// frame with the text and an OK (and a Cancel) button, in a message loop of
// its own that lets input reach only the box.
#include <algorithm>
#include <sstream>

#include "graphics/screen.h"
#include "platform/gpi.h"
#include "windows/frame.h"
#include "windows/message_box_log.h"
#include "windows/window_create.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

constexpr const char* kBoxClientClass = "#message-box";
constexpr LONG kLineHeight = 16;
constexpr LONG kMargin = 16;
constexpr LONG kButtonWidth = 64;
constexpr LONG kButtonHeight = 24;

// The answer of the box being shown, 0 while it waits.
USHORT answer = 0;

// There is always at least one line, so an empty or null text still takes up a line in the box. A
// blank line in the middle is kept, while a newline at the very end adds none.
std::vector<std::string> Lines(PSZ text) {
  std::vector<std::string> lines;
  std::istringstream in(text != nullptr ? text : "");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The procedure never closes the box itself. It only sets the answer, and the loop in ShowModalBox
// ends once the message has been dispatched.
MRESULT BoxClientProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, 0, &area);
      RECTL whole;
      WinQueryWindowRect(hwnd, &whole);
      WinFillRect(hps, &whole, CLR_PALEGRAY);
      Window* w = Find(hwnd);
      std::vector<std::string> lines = Lines(w != nullptr ? w->text.c_str() : "");
      GpiSetColor(hps, CLR_BLACK);
      // y grows upwards, so the text starts near the top and steps down. With one line the client
      // is 88 high and the text sits at 60; with two it is 104 high, with text at 76 and 60. The
      // last line thus stays 20 above the buttons, whose top is at 40.
      LONG y = whole.yTop - kMargin - kLineHeight + 4;
      for (const std::string& line : lines) {
        POINTL at{kMargin, y};
        GpiMove(hps, &at);
        GpiCharString(hps, static_cast<LONG>(line.size()), const_cast<PCH>(line.data()));
        y -= kLineHeight;
      }
      WinEndPaint(hps);
      return 0;
    }
    case WM_COMMAND:
      // The buttons are created with MBID_OK and MBID_CANCEL as their ids, so the command's id is
      // already the answer.
      answer = USHORT1FROMMP(mp1);
      return 0;
    case WM_CHAR:
      if ((USHORT1FROMMP(mp1) & KC_KEYUP) || !(USHORT1FROMMP(mp1) & KC_VIRTUALKEY)) return FALSE;
      // Enter and Space press the first button, Esc the last.
      if (USHORT2FROMMP(mp2) == VK_NEWLINE || USHORT2FROMMP(mp2) == VK_ENTER || USHORT2FROMMP(mp2) == VK_SPACE)
        answer = MBID_OK;
      // Whether the box has a Cancel button is asked of its child windows; a box with OK alone
      // answers MBID_OK to Esc and to closing.
      if (USHORT2FROMMP(mp2) == VK_ESC) answer = WinWindowFromID(hwnd, MBID_CANCEL) != 0 ? MBID_CANCEL : MBID_OK;
      return TRUE;
    case WM_CLOSE:
      answer = WinWindowFromID(hwnd, MBID_CANCEL) != 0 ? MBID_CANCEL : MBID_OK;
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

bool IsInput(USHORT msg) { return (msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK) || msg == WM_CHAR; }

// Centred on the owner's frame, or on the screen without one.
POINTL BoxPlace(HWND owner, LONG cx, LONG cy) {
  RECTL around{0, 0, Core().metrics.screenWidth, Core().metrics.screenHeight};
  if (const Window* frame = TopLevelFrame(Find(owner)); frame != nullptr && IsShowing(frame)) {
    const POINTL o = ScreenOrigin(frame);
    around = RECTL{o.x, o.y, o.x + frame->cx, o.y + frame->cy};
  }
  return POINTL{(around.xLeft + around.xRight - cx) / 2, (around.yBottom + around.yTop - cy) / 2};
}

USHORT ShowModalBox(HWND owner, PSZ text, PSZ caption, USHORT style) {
  // The class must be registered before the frame is created with it. A later box just writes the
  // same entry again.
  Core().classes[kBoxClientClass] = WindowClass{BoxClientProcedure, CS_SIZEREDRAW};
  const std::vector<std::string> lines = Lines(text);
  LONG textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, gfx::TextWidth(line.data(), static_cast<LONG>(line.size())));
  const bool withCancel = (style & 0x000F) == MB_OKCANCEL;
  const LONG buttons = withCancel ? 2 : 1;
  // Each button is counted with a margin, so short text still leaves room: two buttons need 2 * 80
  // + 32 = 192, one needs 112.
  const LONG clientWidth = std::max(textWidth, buttons * (kButtonWidth + kMargin)) + 2 * kMargin;
  const LONG clientHeight = static_cast<LONG>(lines.size()) * kLineHeight + 3 * kMargin + kButtonHeight;

  ULONG flags = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND client = 0;
  HWND frame = CreateStandardFrame(HWND_DESKTOP, 0, flags, kBoxClientClass, caption, 0, 0, &client,
                                   owner != 0 ? owner : HWND_DESKTOP, FrameRole::MessageBox);
  if (frame == 0) return MBID_ERROR;
  Window* c = Find(client);
  // The client draws its text from here, so it is stored before the box is shown.
  c->text = text != nullptr ? text : "";
  const LONG b = Core().metrics.sizeBorder, t = Core().metrics.titleBar;
  const LONG cx = clientWidth + 2 * b, cy = clientHeight + 2 * b + t;
  const POINTL at = BoxPlace(owner, cx, cy);
  const LONG x = at.x, y = at.y;
  // Centres the row of buttons: in a client 192 wide, OK starts at (192 - 128 - 16) / 2 = 24 and
  // Cancel at 104, which leaves 24 on the right.
  LONG bx = (clientWidth - buttons * kButtonWidth - (buttons - 1) * kMargin) / 2;
  WinCreateWindow(client, WC_BUTTON, "OK", WS_VISIBLE, static_cast<SHORT>(bx), kMargin, kButtonWidth,
                  kButtonHeight, client, HWND_TOP, MBID_OK, nullptr, nullptr);
  if (withCancel)
    WinCreateWindow(client, WC_BUTTON, "Cancel", WS_VISIBLE, static_cast<SHORT>(bx + kButtonWidth + kMargin),
                    kMargin, kButtonWidth, kButtonHeight, client, HWND_TOP, MBID_CANCEL, nullptr, nullptr);

  // Read before the box is activated, which would replace it.
  const HWND previous = Core().activeFrame;
  WinSetWindowPos(frame, HWND_TOP, static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(cx),
                  static_cast<SHORT>(cy), SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  // Boxes can nest, since a message dispatched below may open another one. Each saves the answer
  // of the box around it and puts it back at the end, so the outer loop does not take the inner
  // answer for its own.
  const USHORT outer = answer;
  answer = 0;
  QMSG msg{};
  while (answer == 0) {
    if (!WinGetMsg(Core().anchorBlock, &msg, 0, 0, 0)) {
      WinPostMsg(0, WM_QUIT, 0, 0);  // the outer loop ends too
      answer = withCancel ? MBID_CANCEL : MBID_OK;
      break;
    }
    // Mouse and keyboard messages for other windows are taken off the queue and dropped, which
    // makes the box modal. Everything else is dispatched, so the program's other windows go on
    // painting.
    if (IsInput(msg.msg) && !IsWithin(Find(msg.hwnd), frame)) continue;
    WinDispatchMsg(Core().anchorBlock, &msg);
  }
  const USHORT result = answer;
  answer = outer;
  WinDestroyWindow(frame);
  // The window that was active may have been destroyed while the box was up, so it is looked up
  // again.
  if (Find(previous) != nullptr) WinSetWindowPos(previous, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  return result;
}

}  // namespace

// The box is logged before anyone answers it, so the record exists whichever way the answer comes.
// A nonzero answer from the driver is returned as it is; zero means the box has to be shown.
USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PSZ pszText, PSZ pszCaption, USHORT idWindow,
                     USHORT flStyle) {
  if (!Initialized()) return MBID_ERROR;
  RecordMessageBox(MessageBoxRecord{hwndParent, hwndOwner, pszCaption != nullptr ? pszCaption : "",
                                    pszText != nullptr ? pszText : "", idWindow, flStyle});
  if (USHORT given = Core().driver->AnswerMessageBox(pszCaption, pszText, flStyle)) return given;
  return ShowModalBox(hwndOwner, pszText, pszCaption, flStyle);
}
