// Push buttons (WC_BUTTON): a raised box with its text centred, sunken while
// button 1 holds it down; a click (press and release over the button) sends
// WM_COMMAND to the owner. A disabled button (WS_DISABLED) shows its text
// grey and ignores clicks.
#include "graphics/screen.h"
#include "platform/gpi.h"
#include "windows/bevel.h"
#include "windows/procedures.h"
#include "windows/centred_text.h"
#include "windows/window_tree.h"

namespace win {
namespace {

bool PointerOver(const Window* w, MPARAM mp1) {
  SHORT x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
  return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

void SetPressed(Window* w, bool pressed) {
  if (w->pressed == pressed) return;
  w->pressed = pressed;
  DrawButton(w);
}

}  // namespace

void DrawButton(Window* button) {
  button->invalid = false;
  HPS hps = gfx::CreateScreenPS(ScreenOrigin(button), VisibleScreenRect(button));
  if (hps == 0) return;
  const RECTL whole{0, 0, button->cx, button->cy};
  WinFillRect(hps, const_cast<PRECTL>(&whole), CLR_BLACK);
  const RECTL inner{1, 1, button->cx - 1, button->cy - 1};
  DrawBevelBox(hps, inner, button->pressed);
  RECTL label = inner;
  if (button->pressed) label = RECTL{inner.xLeft + 1, inner.yBottom - 1, inner.xRight + 1, inner.yTop - 1};
  DrawCentredText(hps, label, button->text, (button->style & WS_DISABLED) ? CLR_DARKGRAY : CLR_BLACK);
  gfx::DestroyScreenPS(hps);
}

MRESULT ButtonProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_PAINT:
      DrawButton(w);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (w->style & WS_DISABLED) return TRUE;
      w->held = true;
      SetPressed(w, true);
      return TRUE;
    case WM_MOUSEMOVE:
      if (w->held) SetPressed(w, PointerOver(w, mp1));
      return TRUE;
    case WM_BUTTON1UP: {
      if (!w->held) return TRUE;
      const bool click = w->pressed;
      w->held = false;
      SetPressed(w, false);
      if (click) WinSendMsg(w->owner, WM_COMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
      return TRUE;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace win
