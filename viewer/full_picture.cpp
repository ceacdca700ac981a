#include "full_picture.h"

#include "display/memory_ps.h"
#include "obtain_picture.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

// Long enough for the message loop to find nothing due and present the
// paint before the tick.
constexpr USHORT IdleDelayMs = 20;

}  // namespace

void StartFullPictureTimer() {
  WinStartTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId, IdleDelayMs);
}

void FullPictureTick() {
  WinStopTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId);
  TakeFullPicture();
}

void TakeFullPicture() {
  if (ViewerState.picture == 0 || ViewerState.picture != ViewerState.scaledPicture) return;
  const HBITMAP whole = LoadWholePictureFile();
  if (whole == 0) return;
  ReleaseBitmap(ViewerState.picture);
  ViewerState.picture = whole;
  ViewerState.scaledPicture = 0;
}
