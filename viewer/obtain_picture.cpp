#include "obtain_picture.h"

#include <cstring>

#include "display/memory_ps.h"
#include "readers/reader.h"
#include "titles.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

void SetSystemPointer(SHORT pointer) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE));
}

HBITMAP LoadBuiltIn(HPS space, USHORT id) { return GpiLoadBitmap(space, 0, id, 0, 0); }

void TakeClipboardPicture() {
  SetSystemPointer(SPTR_WAIT);
  WinOpenClipbrd(ViewerState.anchorBlock);
  ViewerState.clipboardCopy = WinQueryClipbrdData(ViewerState.anchorBlock, CF_BITMAP);
  ViewerState.picture = CopyBitmap(ViewerState.anchorBlock, ViewerState.clipboardCopy);
  WinCloseClipbrd(ViewerState.anchorBlock);
  SetSystemPointer(SPTR_ARROW);
}

void LoadPictureFile() {
  SetSystemPointer(SPTR_WAIT);
  SetPictureKind(ChoosePictureKind(ViewerState.name));
  ViewerState.picture = LoadPictureBitmap(ViewerState.anchorBlock, ViewerState.name);
  SetSystemPointer(SPTR_ARROW);
}

}  // namespace

void LoadBuiltInPictures(HPS space) {
  if (ViewerState.portrait == 0) ViewerState.portrait = LoadBuiltIn(space, PortraitBitmap);
  if (ViewerState.errorMark == 0) ViewerState.errorMark = LoadBuiltIn(space, ErrorPictureBitmap);
}

void ObtainPicture(HPS space) {
  if (ViewerState.picture != 0) return;
  if (ViewerState.name[0] == '\0') {
    ViewerState.picture = LoadBuiltIn(space, StartPictureBitmap);
    ViewerState.shownName[0] = '\0';
    TitlePicture(ViewerState.title);
    return;
  }
  if (ViewerState.name[0] == '=') {
    TakeClipboardPicture();
  } else {
    LoadPictureFile();
  }
  std::strcpy(ViewerState.shownName, ViewerState.name);
  TitleWithPictureName();
}
