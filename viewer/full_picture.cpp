#include "full_picture.h"

#include "display/memory_ps.h"
#include "obtain_picture.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

// Long enough for the message loop to present the paint and for a window
// manager to map the frame and have it exposed before the tick (the full
// decode would hold that up); short enough to come before a user's copy.
constexpr USHORT IdleDelayMs = 100;

}  // namespace

void StartFullPictureTimer() {
  WinStartTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId, IdleDelayMs);
}

void FullPictureTick() {
  WinStopTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId);
  TakeFullPicture();
}

void TakeFullPicture() {
  if (ViewerState.picture == 0 || ViewerState.picture != ViewerState.scaledPicture || ViewerState.wholeFailed) return;
  const HBITMAP whole = LoadWholePictureFile();
  if (whole == 0) {
    ViewerState.wholeFailed = 1;  // not read again at every paint
    return;
  }
  ReleaseBitmap(ViewerState.picture);
  ViewerState.picture = whole;
  ViewerState.scaledPicture = 0;
}
