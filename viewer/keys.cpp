#include "keys.h"

#include <strings.h>

#include <cstring>

#include "button_command.h"
#include "clipboard_copy.h"
#include "display/entries.h"
#include "fit.h"
#include "full_screen.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

// The file name of a path: what follows its last slash or backslash.
const CHAR* FileName(const CHAR* path) {
  const CHAR* name = path;
  for (const CHAR* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

// The picture list's entry of the picture on show (by the frame's text, or
// the name whose load failed), the list built first when there is none (as
// the name button builds it); -1 when the list does not hold it (the start
// picture, a picture from the clipboard).
LONG ShownEntry() {
  CHAR shown[sizeof ViewerState.name] = {};
  if (ViewerState.loadFailed) {
    std::strcpy(shown, ViewerState.failedName);
  } else {
    WinQueryWindowText(ViewerState.frame, sizeof shown, shown);
  }
  if (ViewerState.pictureCount == 0) ButtonCommand(NameButtonId);
  for (USHORT i = 0; i < ViewerState.pictureCount; ++i) {
    CHAR entry[sizeof ViewerState.name] = {};
    GetListEntry(static_cast<SHORT>(i), entry);
    if (shown[0] != '\0' && strcasecmp(entry, FileName(shown)) == 0) return i;
  }
  return -1;
}

// Selects the entry with >| or |< and shows it (as the name button).
void ShowEntry(LONG entry) {
  while (ViewerState.pictureIndex < entry) ButtonCommand(NextButtonId);
  while (ViewerState.pictureIndex > entry) ButtonCommand(PrevButtonId);
  ButtonCommand(NameButtonId);
}

enum class Goal { Next, Previous, First, Last };

// Shows the picture the goal names from the one on show; when that one is
// not in the list, the next and previous are the selected entry. Nothing at
// either end of the list.
void ShowPicture(Goal goal) {
  const LONG shown = ShownEntry();
  const LONG count = ViewerState.pictureCount;
  if (count == 0) return;
  LONG entry = 0;
  switch (goal) {
    case Goal::Next: entry = shown < 0 ? ViewerState.pictureIndex : shown + 1; break;
    case Goal::Previous: entry = shown < 0 ? ViewerState.pictureIndex : shown - 1; break;
    case Goal::First: entry = 0; break;
    case Goal::Last: entry = count - 1; break;
  }
  if (entry < 0 || entry >= count || entry == shown) return;
  ShowEntry(entry);
}

void Close() { WinPostMsg(ViewerState.client, WM_CLOSE, 0, 0); }

void ToggleOwnSize() {
  ViewerState.ownSize = ViewerState.ownSize ? 0 : 1;
  if (ViewerState.ownSize) {
    SWP position{};
    WinQueryWindowPos(ViewerState.frame, &position);
    CentreOwnSizeView(ViewerState.pictureInfo.cx, ViewerState.pictureInfo.cy, position.x, position.y);
  }
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
}

// Shift + arrow at own size: the view moves a quarter of the picture area.
bool Pan(USHORT key) {
  RECTL client{};
  WinQueryWindowRect(ViewerState.client, &client);
  const LONG row = ViewerState.fullScreen ? 0 : ViewerState.buttonRowHeight;
  const LONG stepX = (client.xRight - client.xLeft) / 4, stepY = (client.yTop - client.yBottom - row) / 4;
  switch (key) {
    case VK_LEFT: ViewerState.viewX -= stepX; break;
    case VK_RIGHT: ViewerState.viewX += stepX; break;
    case VK_DOWN: ViewerState.viewY -= stepY; break;
    case VK_UP: ViewerState.viewY += stepY; break;
    default: return false;
  }
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
  return true;
}

bool PictureListKey(USHORT key) {
  switch (key) {
    case VK_RIGHT:
    case VK_SPACE:
    case VK_PAGEDOWN: ShowPicture(Goal::Next); return true;
    case VK_LEFT:
    case VK_BACKSPACE:
    case VK_PAGEUP: ShowPicture(Goal::Previous); return true;
    case VK_HOME: ShowPicture(Goal::First); return true;
    case VK_END: ShowPicture(Goal::Last); return true;
    default: return false;
  }
}

bool DirectoryListKey(USHORT key) {
  switch (key) {
    case VK_RIGHT:
    case VK_DOWN: ButtonCommand(NextButtonId); return true;
    case VK_LEFT:
    case VK_UP: ButtonCommand(PrevButtonId); return true;
    default: return false;
  }
}

bool VirtualKey(USHORT key, USHORT flags) {
  if ((flags & KC_SHIFT) && ViewerState.ownSize && Pan(key)) return true;
  switch (key) {
    case VK_ESC: Close(); return true;
    case VK_F11: ToggleFullScreen(); return true;
    case VK_ENTER:
    case VK_NEWLINE: ButtonCommand(NameButtonId); return true;
    default: return ViewerState.dirMode ? DirectoryListKey(key) : PictureListKey(key);
  }
}

bool CharacterKey(USHORT character, USHORT flags) {
  if (flags & KC_CTRL) {
    // Ctrl+C: the clipboard copy, as a double-click makes it.
    if (character != 'c' && character != 'C' && character != 3) return false;
    if (ViewerState.picture != 0) CopyPictureToClipboard();
    return true;
  }
  if (flags & KC_ALT) return false;
  switch (character) {
    case 'q':
    case 'Q': Close(); return true;
    case 'f':
    case 'F': ToggleFullScreen(); return true;
    case 'z':
    case 'Z': ToggleOwnSize(); return true;
    default: return false;
  }
}

}  // namespace

BOOL ViewerKey(MPARAM first, MPARAM second) {
  const USHORT flags = USHORT1FROMMP(first);
  if (flags & KC_KEYUP) return FALSE;
  if ((flags & KC_VIRTUALKEY) && VirtualKey(USHORT2FROMMP(second), flags)) return TRUE;
  if ((flags & KC_CHAR) && CharacterKey(USHORT1FROMMP(second), flags)) return TRUE;
  return FALSE;
}

void ViewerWheel(MPARAM second) {
  switch (USHORT2FROMMP(second)) {
    case SB_LINEDOWN: VirtualKey(VK_PAGEDOWN, 0); break;
    case SB_LINEUP: VirtualKey(VK_PAGEUP, 0); break;
    default: break;
  }
}
