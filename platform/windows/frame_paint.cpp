#include "graphics/screen.h"
#include "platform/gpi.h"
#include "windows/bevel.h"
#include "windows/frame.h"
#include "windows/centred_text.h"
#include "windows/window_tree.h"

namespace win {
namespace {

void Fill(HPS hps, RECTL r, LONG colour) {
  if (!IsEmpty(r)) WinFillRect(hps, &r, colour);
}

void Outline(HPS hps, const RECTL& r, LONG colour) {
  if (IsEmpty(r)) return;
  POINTL corners[] = {{r.xLeft, r.yBottom}, {r.xRight - 1, r.yBottom}, {r.xRight - 1, r.yTop - 1},
                      {r.xLeft, r.yTop - 1}, {r.xLeft, r.yBottom}};
  GpiSetColor(hps, colour);
  GpiMove(hps, &corners[0]);
  for (int i = 1; i < 5; ++i) GpiLine(hps, &corners[i]);
}

// A box of the title bar with its symbol: a bar for the system menu, a small
// square low down for minimising, a large outline for maximising.
void DrawBox(HPS hps, const RECTL& box, FramePart part, bool maximized) {
  if (IsEmpty(box)) return;
  DrawBevelBox(hps, box, false);
  const LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  const LONG l = box.xLeft, b = box.yBottom;
  switch (part) {
    case FramePart::SystemMenu:
      Fill(hps, RECTL{l + w / 4, b + h / 2 - 1, l + w - w / 4, b + h / 2 + 1}, CLR_BLACK);
      break;
    case FramePart::MinButton:
      Fill(hps, RECTL{l + w / 2 - 2, b + h / 4, l + w / 2 + 2, b + h / 4 + 3}, CLR_BLACK);
      break;
    case FramePart::MaxButton:
      if (maximized) Outline(hps, RECTL{l + w / 3, b + h / 3, l + w - w / 3, b + h - h / 3}, CLR_BLACK);
      else Outline(hps, RECTL{l + w / 4, b + h / 4, l + w - w / 4, b + h - h / 4}, CLR_BLACK);
      break;
    default:
      break;
  }
}

// A minimised frame: a raised box holding the icon.
void PaintIconBox(Window* frame, HPS hps) {
  const RECTL whole{0, 0, frame->cx, frame->cy};
  DrawBevelBox(hps, whole, false);
  if (frame->icon == 0) return;
  RECTL place{4, 4, frame->cx - 4, frame->cy - 4};
  WinDrawBitmap(hps, frame->icon, nullptr, reinterpret_cast<PPOINTL>(&place), CLR_WHITE, CLR_BLACK, DBM_STRETCH);
}

}  // namespace

void PaintFrame(Window* frame) {
  RECTL area;
  HPS hps = WinBeginPaint(frame->handle, 0, &area);
  if (hps == 0) return;
  if (frame->minimized) {
    PaintIconBox(frame, hps);
    WinEndPaint(hps);
    return;
  }
  const RECTL whole{0, 0, frame->cx, frame->cy};
  const LONG b = FrameBorder(frame);
  if (b > 0) {
    const RECTL inner{b, b, frame->cx - b, frame->cy - b};
    Fill(hps, RECTL{0, 0, frame->cx, inner.yBottom}, CLR_PALEGRAY);
    Fill(hps, RECTL{0, inner.yTop, frame->cx, frame->cy}, CLR_PALEGRAY);
    Fill(hps, RECTL{0, inner.yBottom, inner.xLeft, inner.yTop}, CLR_PALEGRAY);
    Fill(hps, RECTL{inner.xRight, inner.yBottom, frame->cx, inner.yTop}, CLR_PALEGRAY);
    Outline(hps, whole, CLR_DARKGRAY);
  }
  const RECTL row = TitleBarRect(frame);
  if (!IsEmpty(row)) {
    const bool active = Core().activeFrame == frame->handle;
    const RECTL title = FramePartRect(frame, FramePart::TitleBar);
    Fill(hps, title, active ? CLR_DARKBLUE : CLR_PALEGRAY);
    // The text keeps off the boxes beside it.
    const POINTL origin = ScreenOrigin(frame);
    HPS text = gfx::CreateScreenPS(origin, Intersect(Offset(title, origin.x, origin.y), VisibleScreenRect(frame)));
    if (text != 0) {
      DrawCentredText(text, title, frame->text, active ? CLR_WHITE : CLR_DARKGRAY);
      gfx::DestroyScreenPS(text);
    }
    for (FramePart part : {FramePart::SystemMenu, FramePart::MinButton, FramePart::MaxButton})
      DrawBox(hps, FramePartRect(frame, part), part, frame->maximized);
  }
  WinEndPaint(hps);
}

}  // namespace win
