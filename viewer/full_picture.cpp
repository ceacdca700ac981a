#include "full_picture.h"

#include "display/memory_ps.h"
#include "obtain_picture.h"
#include "readers/read_ahead.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

// Long enough for the message loop to present the paint and for a window
// manager to map the frame and have it exposed before the tick (the full
// decode would hold that up); short enough to come before a user's copy.
constexpr USHORT IdleDelayMs = 100;
// How often the end of the whole picture's read is looked for.
constexpr USHORT ReadLookMs = 20;

// The smaller decode whose whole picture is being read ahead.
HBITMAP wholeReadFor = 0;

bool WholePictureWanted() {
  return ViewerState.picture != 0 && ViewerState.picture == ViewerState.scaledPicture && !ViewerState.wholeFailed;
}

}  // namespace

void StartFullPictureTimer() {
  WinStartTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId, IdleDelayMs);
}

// The first tick starts reading the whole picture on a worker, so that the
// window keeps serving its messages (a close, the manager's ping) meanwhile;
// the tick that finds the read done makes it the picture.
void FullPictureTick() {
  if (WholePictureWanted() && wholeReadFor != ViewerState.scaledPicture) {
    wholeReadFor = ViewerState.scaledPicture;
    StartPictureReadAhead(ViewerState.name);
    SetPictureReadAheadBound(0, 0);  // its own size
    WinStartTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId, ReadLookMs);
    return;
  }
  if (!PictureReadAheadDone()) return;
  WinStopTimer(ViewerState.anchorBlock, ViewerState.client, FullPictureTimerId);
  wholeReadFor = 0;
  TakeFullPicture();
}

void TakeFullPicture() {
  if (!WholePictureWanted()) return;
  const HBITMAP whole = LoadWholePictureFile();
  if (whole == 0) {
    ViewerState.wholeFailed = 1;  // not read again at every paint
    return;
  }
  ReleaseBitmap(ViewerState.picture);
  ViewerState.picture = whole;
  ViewerState.scaledPicture = 0;
}
