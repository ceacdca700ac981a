/*
 * Turns mouse and Ctrl key messages into changes of the shared ViewerState. A drag fills track,
 * lets WinTrackRect move its rectangle and hands the result to PlaceViewerFrame. A double-click
 * reads ctrlDown, which TrackCtrlKey keeps from earlier key messages, so these have to be passed
 * on before the click for Ctrl to count.
 */
#include "gestures.h"

#include <cstring>

#include "clipboard_copy.h"
#include "display/memory_ps.h"
#include "frame_size.h"
#include "refresh.h"
#include "titles.h"
#include "viewer_ids.h"
#include "viewer_state.h"

void FillFrameTrack() {
  TRACKINFO& track = ViewerState.track;
  track.cxBorder = 4;
  track.cyBorder = 4;
  track.cxGrid = 1;
  track.cyGrid = 1;
  track.cxKeyboard = 8;
  track.cyKeyboard = 8;

  RECTL clientRect{};
  SWP position{};
  WinQueryWindowRect(ViewerState.client, &clientRect);
  WinQueryWindowPos(ViewerState.frame, &position);
  RECTL frameRect;
  // The client rectangle starts at 0, so adding the frame's position gives the frame's lower-left
  // corner. Right and top then gain both borders, the top also the title bar: a client 400 wide, a
  // frame at x 50 and borders of 4 give 50 to 458.
  frameRect.xLeft = clientRect.xLeft + position.x;
  frameRect.yBottom = clientRect.yBottom + position.y;
  frameRect.xRight = clientRect.xRight + position.x + 2 * ViewerState.sizeBorderX;
  frameRect.yTop = clientRect.yTop + position.y + 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight;
  WinCopyRect(ViewerState.anchorBlock, &track.rclTrack, &frameRect);

  WinSetRect(ViewerState.anchorBlock, &track.rclBoundary, 0, 0,
             static_cast<SHORT>(ViewerState.screenWidth), static_cast<SHORT>(ViewerState.screenHeight));
  track.ptlMinTrackSize = POINTL{320, 240};
  track.ptlMaxTrackSize = POINTL{32767, 32767};
  track.fs = TF_MOVE | TF_SETPOINTERPOS;
}

void MoveGesture() {
  FillFrameTrack();
  WinTrackRect(HWND_DESKTOP, 0, &ViewerState.track);
  const RECTL& dropped = ViewerState.track.rclTrack;
  PlaceViewerFrame(dropped.xLeft, dropped.yBottom, dropped.xRight - dropped.xLeft, dropped.yTop - dropped.yBottom);
}

void DoubleClick() {
  if (ViewerState.refreshing == 0 && ViewerState.ctrlDown == 1) {
    if (ViewerState.picture != 0) ReleaseBitmap(ViewerState.picture);
    ViewerState.picture = ViewerState.portrait;
    std::strcpy(ViewerState.name, PortraitName);
    StartRefreshCycle();
    std::strcpy(ViewerState.shownName, ViewerState.name);
    TitlePicture(ViewerState.name);
    return;
  }
  // Ctrl with a refresh cycle running also ends here, as a plain copy; after a failed load there
  // is no picture to copy.
  if (ViewerState.picture != 0) CopyPictureToClipboard();
}

void TrackCtrlKey(MPARAM first, MPARAM second) {
  const USHORT flags = USHORT1FROMMP(first);
  // Other keys leave the flag alone, so Ctrl still counts as held while they are pressed and
  // released.
  if ((flags & KC_VIRTUALKEY) && USHORT2FROMMP(second) == VK_CTRL) {
    ViewerState.ctrlDown = (flags & KC_KEYUP) ? 0 : 1;
  }
}
