#include <algorithm>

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

// A square outline of the given side centred in the box, moved by (dx, dy);
// opaque squares hide what was drawn behind them.
void CentredSquare(HPS hps, const RECTL& box, LONG side, LONG dx, LONG dy, bool opaque) {
  const LONG l = box.xLeft + (box.xRight - box.xLeft - side) / 2 + dx;
  const LONG b = box.yBottom + (box.yTop - box.yBottom - side) / 2 + dy;
  const RECTL square{l, b, l + side, b + side};
  if (opaque) Fill(hps, square, CLR_PALEGRAY);
  Outline(hps, square, CLR_BLACK);
}

// A box of the title bar with its symbol: a bar for the system menu, a small
// square for minimising, a large one for maximising, and two overlapping
// squares for restoring a maximised frame.
void DrawBox(HPS hps, const RECTL& box, FramePart part, bool maximized) {
  if (IsEmpty(box)) return;
  DrawBevelBox(hps, box, false);
  const LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  const LONG l = box.xLeft, b = box.yBottom;
  const LONG small = std::max<LONG>(3, h * 3 / 10), large = std::max<LONG>(5, h / 2);
  switch (part) {
    case FramePart::SystemMenu:
      Fill(hps, RECTL{l + w / 4, b + h / 2 - 1, l + w - w / 4, b + h / 2 + 1}, CLR_BLACK);
      break;
    case FramePart::MinButton:
      CentredSquare(hps, box, small, 0, 0, false);
      break;
    case FramePart::MaxButton:
      if (maximized) {
        const LONG side = std::max<LONG>(4, h * 2 / 5), shift = std::max<LONG>(1, side / 3);
        CentredSquare(hps, box, side, shift, shift, false);
        CentredSquare(hps, box, side, -shift, -shift, true);
      } else {
        CentredSquare(hps, box, large, 0, 0, false);
      }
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
      DrawTitleText(text, title, frame->text, active ? CLR_WHITE : CLR_DARKGRAY);
      gfx::DestroyScreenPS(text);
    }
    for (FramePart part : {FramePart::SystemMenu, FramePart::MinButton, FramePart::MaxButton})
      DrawBox(hps, FramePartRect(frame, part), part, frame->maximized);
  }
  WinEndPaint(hps);
}

}  // namespace win
