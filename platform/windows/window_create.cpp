// Class registration, creation and destruction of windows.
#include <algorithm>
#include <cstring>

#include "platform/gpi.h"
#include "windows/window_create.h"
#include "windows/desktop_frames.h"
#include "windows/painting.h"
#include "windows/procedures.h"
#include "windows/timers.h"
#include "windows/window_tree.h"

using namespace win;

namespace {

// The procedure and class style of a class name; false when unknown.
bool LookUpClass(PSZ name, PFNWP* procedure, ULONG* style) {
  if (name == nullptr) return false;
  // The layer's own classes are matched before the registered ones, and WinRegisterClass refuses
  // names with "#".
  if (std::strcmp(name, kFrameClass) == 0) {
    *procedure = FrameProcedure;
    *style = CS_SIZEREDRAW;
    return true;
  }
  if (std::strcmp(name, kButtonClass) == 0) {
    *procedure = ButtonProcedure;
    *style = CS_SIZEREDRAW;
    return true;
  }
  auto it = Core().classes.find(name);
  if (it == Core().classes.end()) return false;
  *procedure = it->second.procedure;
  *style = it->second.style;
  return true;
}

// Children are kept from bottom to top, the last being front-most. The handle is taken out first,
// so this serves new and moved windows alike without duplicates: in {A, B, C}, putting C behind B
// gives {A, B}, then {A, C, B}.
void PlaceInZOrder(Window* parent, HWND hwnd, HWND behind) {
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  if (behind == HWND_BOTTOM) {
    siblings.insert(siblings.begin(), hwnd);
    return;
  }
  auto at = std::find(siblings.begin(), siblings.end(), behind);
  // A sibling that is not in the list counts as HWND_TOP.
  if (behind == HWND_TOP || at == siblings.end()) siblings.push_back(hwnd);
  else siblings.insert(at, hwnd);
}

void DestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || w->destroying) return;
  // Set before WM_DESTROY is sent, so that a procedure which destroys the same window again from
  // its handler does not start a second pass.
  w->destroying = true;
  WinSendMsg(hwnd, WM_DESTROY, 0, 0);
  // The procedure can run any code, so the pointer from before the call is not used again.
  w = Find(hwnd);
  if (w == nullptr) return;
  // Copied because each child takes itself out of w->children as it is destroyed.
  std::vector<HWND> children = w->children;
  for (HWND child : children) DestroyTree(child);

  CoreState& core = Core();
  StopTimersOf(hwnd);
  // Messages for the window go with it; a quit it was sent still ends the loop.
  for (QMSG& m : core.posted) {
    // With the handle set to 0 the quit survives the erase below, and TakePosted lets it through
    // whatever window the filter names.
    if (m.hwnd == hwnd && m.msg == WM_QUIT) m.hwnd = 0;
  }
  core.posted.erase(std::remove_if(core.posted.begin(), core.posted.end(),
                                   [hwnd](const QMSG& m) { return m.hwnd == hwnd; }),
                    core.posted.end());
  if (core.capture == hwnd) core.capture = 0;
  if (core.pointerFrame == hwnd) core.pointerFrame = 0;
  // Called while the window is still in the table and linked to its parent, and before activeFrame
  // is cleared.
  AnnounceDestroyed(w);
  if (core.activeFrame == hwnd) core.activeFrame = 0;
  if (Window* parent = Find(w->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    if (parent->client == hwnd) parent->client = 0;
  }
  if (w->icon != 0) GpiDeleteBitmap(w->icon);
  // This ends the life of the window entry, so w must not be used after it.
  core.windows.erase(hwnd);
}

}  // namespace

namespace win {

HWND CreateWindowOfClass(Window* parent, PSZ className, PSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                         HWND owner, HWND behind, USHORT id) {
  PFNWP procedure = nullptr;
  ULONG classStyle = 0;
  // A null parent also covers an unknown parent handle, since WinCreateWindow passes on the result
  // of Find.
  if (parent == nullptr || Core().queue == 0 || !LookUpClass(className, &procedure, &classStyle)) return 0;
  Window* w = AddWindow(parent, className, procedure, classStyle, style, x, y, cx, cy, owner, id, text);
  HWND hwnd = w->handle;
  PlaceInZOrder(parent, hwnd, behind);
  // The window is already in the table and among its siblings here, so its procedure can use the
  // handle during WM_CREATE. A nonzero answer refuses the creation and everything is undone.
  if (WinSendMsg(hwnd, WM_CREATE, 0, 0) != 0) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  // The procedure may have destroyed the window during WM_CREATE and still returned 0.
  w = Find(hwnd);
  if (w == nullptr) return 0;
  if (IsShowing(w)) InvalidateWholeWindow(w, true);
  return hwnd;
}

void MoveInZOrder(Window* w, HWND behind) {
  if (Window* parent = Find(w->parent)) PlaceInZOrder(parent, w->handle, behind);
}

}  // namespace win

BOOL WinRegisterClass(HAB hab, PSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT) {
  // Names beginning with "#" are the layer's own classes.
  if (!ValidAnchorBlock(hab) || pszClassName == nullptr || pszClassName[0] == '\0' || pszClassName[0] == '#' ||
      pfnWndProc == nullptr)
    return FALSE;
  // Registering a name again replaces its entry for later look-ups.
  Core().classes[pszClassName] = WindowClass{pfnWndProc, flStyle};
  return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PSZ pszClass, PSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx,
                     SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID, PVOID) {
  // An owner of 0 means none; any other handle must name an existing window.
  if (hwndOwner != 0 && Find(hwndOwner) == nullptr) return 0;
  return CreateWindowOfClass(Find(hwndParent), pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner,
                             hwndInsertBehind, id);
}

BOOL WinDestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || hwnd == HWND_DESKTOP || w->destroying) return FALSE;
  // Taken first, because afterwards there is no window left to ask where it showed.
  RECTL shown = VisibleScreenRect(w);
  DestroyTree(hwnd);
  // Comes after the tree is gone, so that only the windows that remain are marked for painting.
  InvalidateScreenArea(shown);
  UpdatePresentationSpaces();
  return TRUE;
}
