// WinTrackRect: a modal loop on the driver's input that moves a rectangle
// (TF_MOVE) or some of its edges with the pointer and the arrow keys, within
// the boundary, the minimum and maximum sizes and the grid. A button release
// or Enter ends it with TRUE; Esc (or a close request) cancels it with FALSE
// and puts the rectangle back where it started.
#include <algorithm>

#include "windows/input.h"
#include "windows/window_tree.h"

namespace win {
namespace {

LONG Snap(LONG delta, SHORT grid, bool on) { return on && grid > 1 ? delta / grid * grid : delta; }

// The rectangle for a pointer offset from where tracking began.
RECTL Tracked(const TRACKINFO& ti, const RECTL& start, LONG dx, LONG dy) {
  const bool grid = (ti.fs & TF_GRID) != 0;
  dx = Snap(dx, ti.cxGrid, grid);
  dy = Snap(dy, ti.cyGrid, grid);
  RECTL r = start;
  const RECTL& bound = ti.rclBoundary;
  if ((ti.fs & TF_MOVE) == TF_MOVE) {
    r = RECTL{start.xLeft + dx, start.yBottom + dy, start.xRight + dx, start.yTop + dy};
    if (ti.fs & TF_ALLINBOUNDARY) {
      LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
      LONG left = std::max(bound.xLeft, std::min(r.xLeft, bound.xRight - w));
      LONG bottom = std::max(bound.yBottom, std::min(r.yBottom, bound.yTop - h));
      r = RECTL{left, bottom, left + w, bottom + h};
    }
    return r;
  }
  const LONG minW = ti.ptlMinTrackSize.x, minH = ti.ptlMinTrackSize.y;
  const LONG maxW = std::max(ti.ptlMaxTrackSize.x, minW), maxH = std::max(ti.ptlMaxTrackSize.y, minH);
  if (ti.fs & TF_LEFT) {
    r.xLeft = std::clamp(start.xLeft + dx, r.xRight - maxW, r.xRight - minW);
    r.xLeft = std::max(r.xLeft, std::min(bound.xLeft, start.xLeft));
  }
  if (ti.fs & TF_RIGHT) {
    r.xRight = std::clamp(start.xRight + dx, r.xLeft + minW, r.xLeft + maxW);
    r.xRight = std::min(r.xRight, std::max(bound.xRight, start.xRight));
  }
  if (ti.fs & TF_BOTTOM) {
    r.yBottom = std::clamp(start.yBottom + dy, r.yTop - maxH, r.yTop - minH);
    r.yBottom = std::max(r.yBottom, std::min(bound.yBottom, start.yBottom));
  }
  if (ti.fs & TF_TOP) {
    r.yTop = std::clamp(start.yTop + dy, r.yBottom + minH, r.yBottom + maxH);
    r.yTop = std::min(r.yTop, std::max(bound.yTop, start.yTop));
  }
  return r;
}

// The point the pointer is put on with TF_SETPOINTERPOS: the centre when the
// whole rectangle moves, else the middle of the edges (or the corner) dragged.
POINTL GripPoint(const TRACKINFO& ti) {
  const RECTL& r = ti.rclTrack;
  POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  if ((ti.fs & TF_MOVE) == TF_MOVE) return p;
  if (ti.fs & TF_LEFT) p.x = r.xLeft;
  if (ti.fs & TF_RIGHT) p.x = r.xRight - 1;
  if (ti.fs & TF_BOTTOM) p.y = r.yBottom;
  if (ti.fs & TF_TOP) p.y = r.yTop - 1;
  return p;
}

}  // namespace

}  // namespace win

using namespace win;

BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti) {
  Window* w = Find(hwnd == 0 ? HWND_DESKTOP : hwnd);
  if (w == nullptr || pti == nullptr || (pti->fs & TF_MOVE) == 0) return FALSE;
  CoreState& core = Core();
  const POINTL origin = ScreenOrigin(w);
  const RECTL start = pti->rclTrack;
  const RECTL& bound = pti->rclBoundary;

  // Where the pointer was when tracking began, before TF_SETPOINTERPOS put
  // it on the rectangle: an event there before any other position is a
  // button pressed and released without moving the mouse (a release may
  // have been on its way before the pointer was put), which moves nothing.
  const POINTL pressedAt = core.pointer;
  bool pointerMoved = false;
  // The user's own pointer is not taken away from under a held button: a
  // drag begun by a press tracks from where the pointer is.
  if ((pti->fs & TF_SETPOINTERPOS) && !(core.usersPointer && ButtonHeld())) {
    POINTL grip = GripPoint(*pti);
    core.pointer = POINTL{grip.x + origin.x, grip.y + origin.y};
    core.driver->SetPointerPosition(core.pointer.x, core.pointer.y);
    // The user did not move the mouse: a second press here still makes a
    // double-click.
    core.lastDownAt = core.pointer;
  }
  // Offsets count from here, the pointer kept within the boundary.
  auto inBoundary = [&](LONG x, LONG y) {
    return POINTL{std::clamp(x, bound.xLeft, std::max(bound.xLeft, bound.xRight - 1)),
                  std::clamp(y, bound.yBottom, std::max(bound.yBottom, bound.yTop - 1))};
  };
  const POINTL anchor = inBoundary(core.pointer.x - origin.x, core.pointer.y - origin.y);
  POINTL at = anchor;
  auto show = [&] {
    const RECTL& r = pti->rclTrack;
    RECTL screen{r.xLeft + origin.x, r.yBottom + origin.y, r.xRight + origin.x, r.yTop + origin.y};
    core.driver->ShowTrackingRect(&screen);
  };
  auto finish = [&](BOOL result) {
    core.driver->ShowTrackingRect(nullptr);
    return result;
  };
  show();
  for (;;) {
    drv::InputEvent e;
    if (!core.driver->NextEvent(-1, &e)) continue;
    switch (e.type) {
      case drv::EventType::PointerMove:
      case drv::EventType::ButtonDown:
      case drv::EventType::ButtonUp:
        core.pointer = POINTL{e.x, e.y};
        pointerMoved = pointerMoved || e.x != pressedAt.x || e.y != pressedAt.y;
        if (pointerMoved) {
          at = inBoundary(e.x - origin.x, e.y - origin.y);
          pti->rclTrack = Tracked(*pti, start, at.x - anchor.x, at.y - anchor.y);
        }
        if (e.type == drv::EventType::ButtonUp) {
          finish(TRUE);
          // The release still reaches the window that had the press.
          HandleInputEvent(e);
          return TRUE;
        }
        show();
        break;
      case drv::EventType::KeyDown:
        if (e.virtualKey == VK_ESC) {
          pti->rclTrack = start;
          return finish(FALSE);
        }
        if (e.virtualKey == VK_NEWLINE || e.virtualKey == VK_ENTER) return finish(TRUE);
        if (e.virtualKey == VK_LEFT) at.x -= pti->cxKeyboard;
        if (e.virtualKey == VK_RIGHT) at.x += pti->cxKeyboard;
        if (e.virtualKey == VK_DOWN) at.y -= pti->cyKeyboard;
        if (e.virtualKey == VK_UP) at.y += pti->cyKeyboard;
        at = inBoundary(at.x, at.y);
        pti->rclTrack = Tracked(*pti, start, at.x - anchor.x, at.y - anchor.y);
        // The user's pointer goes along, so that the mouse goes on from the
        // outline's new place.
        if (core.usersPointer) {
          core.pointer = POINTL{at.x + origin.x, at.y + origin.y};
          core.driver->SetPointerPosition(core.pointer.x, core.pointer.y);
        }
        show();
        break;
      case drv::EventType::KeyUp:
        break;
      case drv::EventType::Close:
        pti->rclTrack = start;
        RequestClose(e.window);
        return finish(FALSE);
      default:
        break;  // the wheel and the desktop's changes wait for the end of the drag
    }
  }
}
