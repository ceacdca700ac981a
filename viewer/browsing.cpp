/*
 * Carries out the push-button commands that browse pictures or directories. ViewerCommand is the
 * way in, and dirMode decides whether the name, next and previous buttons act on pictures or on
 * directories. GetListEntry is given only an index, so both modes read whichever list was built
 * last; switching modes therefore rebuilds the list before an entry is fetched.
 */
#include "browsing.h"

#include "display/entries.h"
#include "display/memory_ps.h"
#include "readers/picture_formats.h"
#include "refresh.h"
#include "titles.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

void ShowCurrentDirectory() {
  QueryCurrentDirectory(ViewerState.currentDir);
  TitleWithDirectory();
}

// With Ctrl held every file, else the picture files; entry 0 becomes the
// name on offer. The picture on show stays.
void BuildPictureList() {
  ViewerState.pictureIndex = 0;
  if (ViewerState.ctrlDown == 1) {
    ViewerState.pictureCount = ListFiles("*.*", 0);
    // Ctrl counts for one list: the next build uses the picture patterns again unless it is set
    // anew.
    ViewerState.ctrlDown = 0;
  } else {
    ListPictureFiles();
  }
  if (ViewerState.pictureCount > 0) {
    GetListEntry(0, ViewerState.name);
  } else {
    ViewerState.name[0] = '\0';
  }
  SetButtonName(ViewerState.nameButton, ViewerState.name);
  TitleAgainWithPicture();
}

// When nothing is listed, dirEntry, the button and the title keep what they had.
void BuildDirectoryList() {
  ViewerState.dirIndex = 0;
  ViewerState.dirCount = ListDirectories("*.*");
  if (ViewerState.dirCount > 0) {
    GetListEntry(0, ViewerState.dirEntry);
    WinSetWindowText(ViewerState.nameButton, ViewerState.dirEntry);
    ShowCurrentDirectory();
  }
  ViewerState.ctrlDown = 0;
}

void ShowDirectoryEntry() {
  GetListEntry(static_cast<SHORT>(ViewerState.dirIndex), ViewerState.dirEntry);
  WinSetWindowText(ViewerState.nameButton, ViewerState.dirEntry);
  ShowCurrentDirectory();
}

void ShowPictureName() {
  GetListEntry(static_cast<SHORT>(ViewerState.pictureIndex), ViewerState.name);
  SetButtonName(ViewerState.nameButton, ViewerState.name);
}

// While the count is 0, as after a drop, a press only builds the list and offers entry 0; the next
// press takes the entry at pictureIndex.
void ChooseSelectedPicture() {
  if (ViewerState.pictureCount == 0) {
    BuildPictureList();
    return;
  }
  GetListEntry(static_cast<SHORT>(ViewerState.pictureIndex), ViewerState.name);
  ViewerState.ctrlDown = 0;
  if (ViewerState.picture != 0) ReleaseBitmap(ViewerState.picture);
  // Zeroed so that the released handle is not released again.
  ViewerState.picture = 0;
  ResumeRefreshCycle();
  SetButtonName(ViewerState.nameButton, ViewerState.name);
}

void EnterSelectedDirectory() {
  GetListEntry(static_cast<SHORT>(ViewerState.dirIndex), ViewerState.dirEntry);
  ChangeDirectory(ViewerState.dirEntry);
  // BuildDirectoryList sets the title only when it finds entries, so the new directory is shown
  // here first.
  ShowCurrentDirectory();
  BuildDirectoryList();
}

void SwitchMode() {
  ViewerState.dirMode = static_cast<USHORT>(1 - ViewerState.dirMode);
  if (ViewerState.dirMode == 0) {
    BuildPictureList();
  } else {
    BuildDirectoryList();
  }
  WinSetWindowText(ViewerState.modeButton, ViewerState.dirMode ? "@" : ":");
}

void StepForward() {
  if (ViewerState.dirMode == 0) {
    // Stops at the last entry without wrapping: with 3 entries, index 2 gives 3 < 3 and stays.
    if (ViewerState.pictureIndex + 1 < ViewerState.pictureCount) {
      ++ViewerState.pictureIndex;
      ShowPictureName();
    }
  } else if (ViewerState.dirIndex + 1 < ViewerState.dirCount) {
    ++ViewerState.dirIndex;
    ShowDirectoryEntry();
  }
}

void StepBack() {
  if (ViewerState.dirMode == 0) {
    if (ViewerState.pictureIndex > 0) {
      --ViewerState.pictureIndex;
      ShowPictureName();
    }
  } else if (ViewerState.dirIndex > 0) {
    --ViewerState.dirIndex;
    ShowDirectoryEntry();
  }
}

}  // namespace

void ListPictureFiles() {
  USHORT count = 0;
  // Each call takes the running count and returns the new total: 4 matches, then 3 more, give 4
  // and then 7. A null pattern ends the loop.
  for (USHORT p = 0; const char* pattern = PictureListPattern(p); ++p) count = ListFiles(pattern, count);
  ViewerState.pictureCount = count;
}

void ViewerCommand(USHORT id) {
  switch (id) {
    case NameButtonId:
      if (ViewerState.dirMode == 0) {
        ChooseSelectedPicture();
      } else {
        EnterSelectedDirectory();
      }
      break;
    case ModeButtonId:
      SwitchMode();
      break;
    case NextButtonId:
      StepForward();
      break;
    case PrevButtonId:
      StepBack();
      break;
    case PauseCommandId:
      PauseRefreshCycle();
      break;
    default:
      break;
  }
}
