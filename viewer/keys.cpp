#include "keys.h"

#include <strings.h>

#include <cstring>

#include "button_command.h"
#include "clipboard_copy.h"
#include "display/entries.h"
#include "fit.h"
#include "full_screen.h"
#include "key_table.h"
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

// The picture list's entry of the picture on show (by its name, or the name
// whose load failed), the list built first when there is none (as
// the name button builds it); -1 when the list does not hold it (the start
// picture, a picture from the clipboard).
LONG ShownEntry() {
  CHAR shown[sizeof ViewerState.name] = {};
  if (ViewerState.loadFailed) {
    std::strcpy(shown, ViewerState.failedName);
  } else {
    std::strcpy(shown, ViewerState.shownName);
  }
  if (ViewerState.pictureCount == 0) ButtonCommand(NameButtonId);
  // A picture named by its own long name (from the command line) is listed
  // under its alias.
  CHAR listed[sizeof ViewerState.name] = {};
  if (shown[0] != '\0' && shown[0] != '=' && !ListedFileName(shown, listed)) listed[0] = '\0';
  for (USHORT i = 0; i < ViewerState.pictureCount; ++i) {
    CHAR entry[sizeof ViewerState.name] = {};
    GetListEntry(static_cast<SHORT>(i), entry);
    if (shown[0] != '\0' && (strcasecmp(entry, FileName(shown)) == 0 || strcasecmp(entry, listed) == 0)) return i;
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
    CentreOwnSizeView(ViewerState.pictureInfo.cx, ViewerState.pictureInfo.cy, position);
  }
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
}

// Shift + arrow at own size: the view moves a quarter of the picture area.
void Pan(USHORT key) {
  RECTL client{};
  WinQueryWindowRect(ViewerState.client, &client);
  const LONG row = ViewerState.fullScreen ? 0 : ViewerState.buttonRowHeight;
  const LONG stepX = (client.xRight - client.xLeft) / 4, stepY = (client.yTop - client.yBottom - row) / 4;
  switch (key) {
    case VK_LEFT: ViewerState.viewX -= stepX; break;
    case VK_RIGHT: ViewerState.viewX += stepX; break;
    case VK_DOWN: ViewerState.viewY -= stepY; break;
    case VK_UP: ViewerState.viewY += stepY; break;
    default: return;
  }
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
}

void Carry(ViewerCommand command, USHORT virtualKey) {
  switch (command) {
    case ViewerCommand::NextPicture: ShowPicture(Goal::Next); break;
    case ViewerCommand::PreviousPicture: ShowPicture(Goal::Previous); break;
    case ViewerCommand::FirstPicture: ShowPicture(Goal::First); break;
    case ViewerCommand::LastPicture: ShowPicture(Goal::Last); break;
    case ViewerCommand::NameButton: ButtonCommand(NameButtonId); break;
    case ViewerCommand::NextEntry: ButtonCommand(NextButtonId); break;
    case ViewerCommand::PreviousEntry: ButtonCommand(PrevButtonId); break;
    case ViewerCommand::Pan: Pan(virtualKey); break;
    case ViewerCommand::OwnSize: ToggleOwnSize(); break;
    case ViewerCommand::FullScreen: ToggleFullScreen(); break;
    case ViewerCommand::Copy:
      if (ViewerState.picture != 0) CopyPictureToClipboard();
      break;
    case ViewerCommand::Close: Close(); break;
  }
}

bool InPlace(KeyPlace place) {
  switch (place) {
    case KeyPlace::PictureList: return !ViewerState.dirMode;
    case KeyPlace::DirectoryList: return ViewerState.dirMode != 0;
    case KeyPlace::OwnSize: return ViewerState.ownSize != 0;
    case KeyPlace::Anywhere: return true;
  }
  return false;
}

bool TakesVirtualKey(const ViewerKeyBinding& row, USHORT key, USHORT flags) {
  if (key == 0 || (flags & row.modifiers) != row.modifiers) return false;
  for (USHORT code : row.virtualKeys)
    if (code == key) return true;
  return false;
}

bool TakesCharacter(const ViewerKeyBinding& row, USHORT character, USHORT flags) {
  if (row.characters == nullptr || character == 0 || character > 0xFF) return false;
  const bool ctrl = (flags & KC_CTRL) != 0, alt = (flags & KC_ALT) != 0;
  if ((row.modifiers & KC_CTRL) ? !ctrl : (ctrl || alt)) return false;
  return std::strchr(row.characters, static_cast<char>(character)) != nullptr;
}

// Carries out the first binding that takes the key; true when one did.
bool Press(bool virtualKey, USHORT code, USHORT flags) {
  for (USHORT i = 0; i < ViewerKeyBindingCount; ++i) {
    const ViewerKeyBinding& row = ViewerKeyBindings[i];
    if (!InPlace(row.place)) continue;
    if (virtualKey ? TakesVirtualKey(row, code, flags) : TakesCharacter(row, code, flags)) {
      Carry(row.command, virtualKey ? code : 0);
      return true;
    }
  }
  return false;
}

}  // namespace

BOOL ViewerKey(MPARAM first, MPARAM second) {
  const USHORT flags = USHORT1FROMMP(first);
  if (flags & KC_KEYUP) return FALSE;
  if ((flags & KC_VIRTUALKEY) && Press(true, USHORT2FROMMP(second), flags)) return TRUE;
  if ((flags & KC_CHAR) && Press(false, USHORT1FROMMP(second), flags)) return TRUE;
  return FALSE;
}

void ViewerWheel(MPARAM second) {
  switch (USHORT2FROMMP(second)) {
    case SB_LINEDOWN: Press(true, VK_PAGEDOWN, 0); break;
    case SB_LINEUP: Press(true, VK_PAGEUP, 0); break;
    default: break;
  }
}
