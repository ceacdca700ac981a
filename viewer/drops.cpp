#include "drops.h"

#include <cstring>

#include "command_line.h"
#include "display/memory_ps.h"
#include "readers/reader.h"
#include "refresh.h"
#include "titles.h"
#include "viewer_state.h"

namespace {

constexpr USHORT HostPathSize = 4096;

// The index of the file to show: the first of a kind the viewer reads.
USHORT ChosenFile(USHORT count, ULONG drop) {
  CHAR path[HostPathSize];
  for (USHORT i = 0; i < count; ++i)
    if (PlatformQueryDropFile(drop, i, path, sizeof path) == NO_ERROR && ChoosePictureKind(path) != Unrecognised)
      return i;
  return 0;
}

}  // namespace

void ShowDroppedPicture(USHORT count, ULONG drop) {
  if (ViewerState.clipboardOnly || count == 0) return;
  CHAR path[HostPathSize];
  if (PlatformQueryDropFile(drop, ChosenFile(count, drop), path, sizeof path) != NO_ERROR) return;
  CHAR kept[sizeof ViewerState.name];
  std::strcpy(kept, ViewerState.name);
  if (!TakePictureWord(path, false, "dropped file")) {
    std::strcpy(ViewerState.name, kept);
    return;
  }
  // As after a start on the picture: its folder's list is built at the next
  // press of the name button, in picture mode.
  ViewerState.pictureCount = 0;
  ViewerState.pictureIndex = 0;
  if (ViewerState.dirMode) {
    ViewerState.dirMode = 0;
    WinSetWindowText(ViewerState.modeButton, ":");
  }
  SetButtonName(ViewerState.nameButton, "");
  ViewerState.loadFailed = 0;
  if (ViewerState.picture != 0) ReleaseBitmap(ViewerState.picture);
  ViewerState.picture = 0;
  ResumeRefreshCycle();
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
}
