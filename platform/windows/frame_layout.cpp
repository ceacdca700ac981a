/*
 * Works out where a frame's parts lie from its creation flags, its size and the display's metrics.
 * Border width and title height are the base of it: the size limits, client place and title bar
 * row derive from them, the boxes from the row, and hit testing from the boxes. Nothing is cached,
 * so a changed flag or size takes effect at the next call.
 */
#include "windows/frame.h"

#include <algorithm>

#include "windows/window_tree.h"

namespace win {
namespace {

// Left and bottom belong to the box, right and top do not. An empty rectangle therefore holds no
// point, which lets HitTestFrame try parts the frame lacks.
bool Inside(const RECTL& r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

}  // namespace

LONG FrameBorder(const Window* frame) {
  if (frame->frameFlags & (FCF_SIZEBORDER | FCF_DLGBORDER)) return Core().metrics.sizeBorder;
  if (frame->frameFlags & FCF_BORDER) return 1;
  return 0;
}

LONG FrameTitleHeight(const Window* frame) {
  return (frame->frameFlags & FCF_TITLEBAR) ? Core().metrics.titleBar : 0;
}

// With border 4 and title bar 20 this is 68 by 28.
SIZEL LeastFrameSize(LONG border, LONG titleBar) { return SIZEL{2 * border + 3 * titleBar, 2 * border + titleBar}; }

SIZEL LeastFrameSize(const Window* frame) { return LeastFrameSize(FrameBorder(frame), FrameTitleHeight(frame)); }

SIZEL MinTrackSize(const Window* frame) {
  const SIZEL least = LeastFrameSize(frame);
  return SIZEL{std::max(least.cx, frame->minTrack.cx), std::max(least.cy, frame->minTrack.cy)};
}

SIZEL MaxTrackSize(const Window* frame) {
  const SIZEL least = MinTrackSize(frame);
  // A limit below the smallest size is raised to it, so the largest is not under the smallest; 0
  // or less means no limit.
  auto side = [](LONG most, LONG smallest) { return most > 0 ? std::max(most, smallest) : drv::kNoSizeLimit; };
  return SIZEL{side(frame->maxTrack.cx, least.cx), side(frame->maxTrack.cy, least.cy)};
}

bool HasFixedSize(const Window* frame) {
  const SIZEL least = MinTrackSize(frame), most = MaxTrackSize(frame);
  return least.cx == most.cx && least.cy == most.cy;
}

RECTL ClientRectInFrame(const Window* frame) {
  LONG b = FrameBorder(frame);
  LONG t = FrameTitleHeight(frame);
  // A frame too small for its borders gets an empty client, not a negative one: with width 6 and
  // border 4 the right edge is raised from 2 to 4.
  return RECTL{b, b, std::max(b, frame->cx - b), std::max(b, frame->cy - b - t)};
}

RECTL TitleBarRect(const Window* frame) {
  LONG b = FrameBorder(frame);
  LONG t = FrameTitleHeight(frame);
  if (t == 0) return RECTL{0, 0, 0, 0};
  return RECTL{b, frame->cy - b - t, frame->cx - b, frame->cy - b};
}

RECTL FramePartRect(const Window* frame, FramePart part) {
  RECTL row = TitleBarRect(frame);
  LONG t = row.yTop - row.yBottom;
  if (t <= 0) return RECTL{0, 0, 0, 0};
  ULONG flags = frame->frameFlags;
  RECTL sysMenu = (flags & FCF_SYSMENU) ? RECTL{row.xLeft, row.yBottom, row.xLeft + t, row.yTop} : RECTL{};
  RECTL maxButton = (flags & FCF_MAXBUTTON) ? RECTL{row.xRight - t, row.yBottom, row.xRight, row.yTop} : RECTL{};
  // The min button moves to the right end when there is no max button. In a row from 4 to 396 with
  // height 20 it spans 356 to 376 beside a max button, else 376 to 396.
  LONG minRight = (flags & FCF_MAXBUTTON) ? row.xRight - t : row.xRight;
  RECTL minButton = (flags & FCF_MINBUTTON) ? RECTL{minRight - t, row.yBottom, minRight, row.yTop} : RECTL{};
  switch (part) {
    case FramePart::SystemMenu:
      return sysMenu;
    case FramePart::MaxButton:
      return maxButton;
    case FramePart::MinButton:
      return minButton;
    case FramePart::TitleBar: {
      LONG left = (flags & FCF_SYSMENU) ? sysMenu.xRight : row.xLeft;
      LONG right = (flags & FCF_MINBUTTON) ? minButton.xLeft : (flags & FCF_MAXBUTTON) ? maxButton.xLeft : row.xRight;
      return RECTL{left, row.yBottom, std::max(left, right), row.yTop};
    }
    default:
      return RECTL{0, 0, 0, 0};
  }
}

FramePart HitTestFrame(const Window* frame, POINTL p, USHORT* edges) {
  *edges = 0;
  for (FramePart part : {FramePart::SystemMenu, FramePart::MinButton, FramePart::MaxButton, FramePart::TitleBar}) {
    if (Inside(FramePartRect(frame, part), p)) return part;
  }
  LONG b = FrameBorder(frame);
  // Only a sizing border can be dragged; a dialog border is as wide but gives None, as does a
  // maximized frame.
  if (b == 0 || !(frame->frameFlags & FCF_SIZEBORDER) || frame->maximized) return FramePart::None;
  // A corner drags two edges: the border within a title bar's height of it.
  LONG corner = std::max<LONG>(Core().metrics.titleBar, b);
  bool left = p.x < b, right = p.x >= frame->cx - b, bottom = p.y < b, top = p.y >= frame->cy - b;
  if (!(left || right || bottom || top)) return FramePart::None;
  // With border 4 and corner 20, the point (10, 2) lies on the bottom border and within 20 of the
  // left side, so it drags left and bottom; (50, 2) in a wide frame drags the bottom alone.
  if (left || ((bottom || top) && p.x < corner)) *edges |= TF_LEFT;
  if (right || ((bottom || top) && p.x >= frame->cx - corner)) *edges |= TF_RIGHT;
  if (bottom || ((left || right) && p.y < corner)) *edges |= TF_BOTTOM;
  if (top || ((left || right) && p.y >= frame->cy - corner)) *edges |= TF_TOP;
  return FramePart::Border;
}

void LayOutClient(Window* frame) {
  Window* client = Find(frame->client);
  if (client == nullptr) return;
  RECTL r = ClientRectInFrame(frame);
  // Only place and size are set; without a z-order flag the 0 for the window to go behind has no
  // effect.
  WinSetWindowPos(client->handle, 0, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                  static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom), SWP_MOVE | SWP_SIZE);
}

}  // namespace win
