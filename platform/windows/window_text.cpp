// Window texts, rectangles and positions, and finding windows.
#include <algorithm>
#include <cstring>

#include "windows/desktop_frames.h"
#include "windows/frame.h"
#include "windows/host_text.h"
#include "windows/painting.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// Callers store the new text first. A frame repaints just its title bar and announces the title, a
// button repaints whole, and for other windows nothing is invalidated here.
void TextChanged(Window* w) {
  if (IsFrame(w)) {
    InvalidateWindowArea(w, TitleBarRect(w), false);
    AnnounceTitle(w);
  }
  else if (IsButton(w)) InvalidateWholeWindow(w, false);
}

}  // namespace

BOOL WinSetWindowText(HWND hwnd, PSZ pszText) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  w->text = pszText != nullptr ? pszText : "";
  // A host title kept from an earlier PlatformSetWindowHostText would no longer match the text
  // just set.
  w->hostTitle.clear();
  TextChanged(w);
  return TRUE;
}

BOOL PlatformSetWindowHostText(HWND hwnd, PSZ hostText) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  const std::string host = hostText != nullptr ? hostText : "";
  // Both forms come from the same host string, so they change together; null counts as empty.
  w->text = LayerTextOfUtf8(host);
  w->hostTitle = ValidUtf8(host);
  TextChanged(w);
  return TRUE;
}

BOOL PlatformQueryLayerText(PSZ hostText, CHAR* out, USHORT size) {
  if (out == nullptr || size == 0) return FALSE;
  const std::string layer = LayerTextOfUtf8(hostText != nullptr ? hostText : "");
  // The size includes the terminating zero: 7 bytes of text need a size of 8. Text that does not
  // fit is refused, not cut, and leaves an empty string.
  if (layer.size() >= size) {
    out[0] = '\0';
    return FALSE;
  }
  std::memcpy(out, layer.c_str(), layer.size() + 1);
  return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCHAR pchBuffer) {
  Window* w = Find(hwnd);
  if (pchBuffer == nullptr || cchBufferMax <= 0) return 0;
  // Emptied before the window is checked, so an unknown handle still leaves a terminated string.
  pchBuffer[0] = '\0';
  if (w == nullptr) return 0;
  // One place is kept for the terminating zero: a buffer of 5 takes at most 4 characters, and
  // longer text is cut.
  size_t n = std::min(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(pchBuffer, w->text.data(), n);
  pchBuffer[n] = '\0';
  return static_cast<SHORT>(n);
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window* w = Find(hwnd);
  if (w == nullptr || prclDest == nullptr) return FALSE;
  *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* w = Find(hwnd);
  if (w == nullptr || pswp == nullptr) return FALSE;
  SWP swp{};
  swp.fs = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  if (w->maximized) swp.fs |= SWP_MAXIMIZE;
  if (w->minimized) swp.fs |= SWP_MINIMIZE;
  swp.x = static_cast<SHORT>(w->x);
  swp.y = static_cast<SHORT>(w->y);
  swp.cx = static_cast<SHORT>(w->cx);
  swp.cy = static_cast<SHORT>(w->cy);
  swp.hwnd = hwnd;
  // Stays when the window has no parent or is the last in its parent's list.
  swp.hwndInsertBehind = HWND_TOP;
  if (Window* parent = Find(w->parent)) {
    auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    // With siblings A, B, C, B reports C and C keeps HWND_TOP. The end test comes first because at
    // + 1 is invalid there.
    if (at != siblings.end() && at + 1 != siblings.end()) swp.hwndInsertBehind = *(at + 1);
  }
  *pswp = swp;
  return TRUE;
}

HWND WinWindowFromID(HWND hwndParent, USHORT id) {
  Window* parent = Find(hwndParent);
  if (parent == nullptr) return 0;
  // Searches direct children only; among equal ids the first in the list wins.
  for (HWND child : parent->children) {
    Window* c = Find(child);
    if (c != nullptr && c->id == id) return child;
  }
  return 0;
}

HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  if (cmd == QW_PARENT) return w->parent;
  if (cmd == QW_OWNER) return w->owner;
  return 0;
}

BOOL WinCopyRect(HAB, PRECTL prclDst, PRECTL prclSrc) {
  if (prclDst == nullptr || prclSrc == nullptr) return FALSE;
  *prclDst = *prclSrc;
  return TRUE;
}

BOOL WinSetRect(HAB, PRECTL prcl, SHORT xLeft, SHORT yBottom, SHORT xRight, SHORT yTop) {
  if (prcl == nullptr) return FALSE;
  *prcl = RECTL{xLeft, yBottom, xRight, yTop};
  return TRUE;
}
