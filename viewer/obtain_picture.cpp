/*
 * Fills ViewerState.picture when it is 0, choosing the source by name, then sets shownName and the
 * frame's title; a failed load leaves picture 0. After a smaller JPEG decode scaledPicture equals
 * picture, and ownWidth and ownHeight hold the file's own size. The JPEG bound outlives a single
 * load: LoadPictureFile sets and clears it, and LoadWholePictureFile relies on finding it cleared.
 */
#include "obtain_picture.h"

#include <cstring>
#include <utility>

#include "display/memory_ps.h"
#include "fit.h"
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
  // The clipboard keeps its own bitmap, so the picture has to be a copy, made before the clipboard
  // is closed.
  ViewerState.picture = CopyBitmap(ViewerState.anchorBlock, ViewerState.clipboardCopy);
  WinCloseClipbrd(ViewerState.anchorBlock);
  SetSystemPointer(SPTR_ARROW);
}

// The loader may turn a picture by a quarter (its orientation tag): the own
// size the file's header gave goes the way the smaller bitmap went.
void TurnOwnSizeLikeThePicture() {
  BITMAPINFOHEADER decoded{sizeof(BITMAPINFOHEADER), 0, 0, 0, 0};
  if (!GpiQueryBitmapParameters(ViewerState.picture, &decoded)) return;
  // A header of 4000 x 3000 with a decode of 600 x 800 compares false with true, so the own size
  // becomes 3000 x 4000.
  if ((decoded.cx > decoded.cy) != (ViewerState.ownWidth > ViewerState.ownHeight))
    std::swap(ViewerState.ownWidth, ViewerState.ownHeight);
}

// The file read into a bitmap, a fitted JPEG picture decoded at about the
// size the largest picture area shows it (scaledPicture then says so).
void LoadPictureFile() {
  SetSystemPointer(SPTR_WAIT);
  const POINTL bound = PictureFileBound();
  SetJpegShownBound(static_cast<ULONG>(bound.x), static_cast<ULONG>(bound.y));
  SetPictureKind(ChoosePictureKind(ViewerState.name));
  ViewerState.picture = LoadPictureBitmap(ViewerState.anchorBlock, ViewerState.name);
  if (ViewerState.picture != 0 && LastJpegScaled(&ViewerState.ownWidth, &ViewerState.ownHeight)) {
    ViewerState.scaledPicture = ViewerState.picture;
    TurnOwnSizeLikeThePicture();
  }
  // Without this reset the next whole-picture load would be decoded smaller too.
  SetJpegShownBound(0, 0);
  SetSystemPointer(SPTR_ARROW);
}

}  // namespace

POINTL PictureFileBound() {
  if (ViewerState.ownSize || ViewerState.clipboardOnly) return POINTL{0, 0};
  return LargestPictureArea();
}

void LoadBuiltInPictures(HPS space) {
  // Each bitmap is tested by itself, so later paints reuse what is held and try again only one
  // that failed to load.
  if (ViewerState.portrait == 0) ViewerState.portrait = LoadBuiltIn(space, PortraitBitmap);
  if (ViewerState.errorMark == 0) ViewerState.errorMark = LoadBuiltIn(space, ErrorPictureBitmap);
}

HBITMAP LoadWholePictureFile() {
  SetSystemPointer(SPTR_WAIT);
  SetPictureKind(ChoosePictureKind(ViewerState.name));
  // Returned rather than stored, so that on 0 the caller still has its smaller decode.
  const HBITMAP whole = LoadPictureBitmap(ViewerState.anchorBlock, ViewerState.name);
  SetSystemPointer(SPTR_ARROW);
  return whole;
}

void ObtainPicture(HPS space) {
  if (ViewerState.picture != 0) return;
  // Both marks belong to the previous picture; a wholeFailed left at 1 would keep the new one from
  // being read whole.
  ViewerState.scaledPicture = 0;
  ViewerState.wholeFailed = 0;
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
  // Reached after a failed load too, so shownName may name a file that gave no picture.
  std::strcpy(ViewerState.shownName, ViewerState.name);
  TitleWithPictureName();
}
