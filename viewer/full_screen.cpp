#include "full_screen.h"

#include <initializer_list>

#include "frame_size.h"
#include "viewer_state.h"

namespace {

void ShowButtons(bool show) {
  for (HWND button : {ViewerState.prevButton, ViewerState.nextButton, ViewerState.modeButton,
                      ViewerState.nameButton}) {
    if (button != 0) WinSetWindowPos(button, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
  }
}

}  // namespace

void ToggleFullScreen() {
  SWP& saved = ViewerState.savedPlace;
  if (ViewerState.fullScreen == 0) {
    WinQueryWindowPos(ViewerState.frame, &saved);
    ViewerState.fullScreen = 1;
  } else {
    ViewerState.fullScreen = 0;
    PlaceViewerFrame(saved.x, saved.y, saved.cx, saved.cy);
  }
  ShowButtons(ViewerState.fullScreen == 0);
  // The paint places the frame (over the screen, or refitted at the saved
  // place) and draws the picture.
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
}
