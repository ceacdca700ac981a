/*
 * Tells sizes the viewer gives its frame from sizes that come from outside. PlaceViewerFrame
 * records what each placement really gave in placedSize and frameMaximized; ViewerClientSized
 * later compares the frame with these and sets or restores givenSize, which FitFrameToNewPicture
 * drops for a new picture.
 */
#include "frame_size.h"

#include "fit.h"
#include "viewer_state.h"

namespace {

bool FrameIsMaximized() {
  SWP frame{};
  WinQueryWindowPos(ViewerState.frame, &frame);
  return (frame.fs & SWP_MAXIMIZE) != 0;
}

}  // namespace

void PlaceViewerFrame(LONG x, LONG y, LONG cx, LONG cy) {
  // Size messages that arrive during the call below must not count as given sizes;
  // ViewerClientSized returns at once while this is set.
  ViewerState.placingFrame = 1;
  // The clipboard-only mode's frame is never shown.
  const USHORT shown = ViewerState.clipboardOnly ? 0 : SWP_SHOW | SWP_ACTIVATE;
  WinSetWindowPos(ViewerState.frame, HWND_TOP, static_cast<SHORT>(x), static_cast<SHORT>(y),
                  static_cast<SHORT>(cx), static_cast<SHORT>(cy), SWP_SIZE | SWP_MOVE | shown);
  ViewerState.placingFrame = 0;
  // Read back, since a window manager may grant another size: asked for 800 x 600 and given 790 x
  // 600, 790 x 600 is stored, and a later message with that size changes nothing.
  SWP placed{};
  WinQueryWindowPos(ViewerState.frame, &placed);
  ViewerState.placedSize = SIZEL{placed.cx, placed.cy};
  ViewerState.frameMaximized = (placed.fs & SWP_MAXIMIZE) != 0 ? 1 : 0;
}

void ViewerClientSized() {
  if (ViewerState.placingFrame || ViewerState.fullScreen || ViewerState.frame == 0) return;
  SWP frame{};
  WinQueryWindowPos(ViewerState.frame, &frame);
  const bool maximized = (frame.fs & SWP_MAXIMIZE) != 0;
  if (ViewerState.frameMaximized && !maximized) {
    // Restored: back at its place and size before (fitted around the
    // picture again unless that size was given for the same picture).
    ViewerState.givenSize = ViewerState.givenBeforeMaximized;
  } else if (maximized || frame.cx != ViewerState.placedSize.cx || frame.cy != ViewerState.placedSize.cy) {
    // Saved only on the step into maximised; a further size message while maximised would
    // overwrite it with 1.
    if (maximized && !ViewerState.frameMaximized) ViewerState.givenBeforeMaximized = ViewerState.givenSize;
    ViewerState.givenSize = 1;
  }
  ViewerState.frameMaximized = maximized ? 1 : 0;
}

void FitFrameToNewPicture() {
  // Cleared even while maximised, so that restoring fits the frame around the new picture.
  ViewerState.givenBeforeMaximized = 0;
  if (!FrameIsMaximized()) ViewerState.givenSize = 0;
}

void SetViewerMinTrackSize() {
  const SIZEL least = SmallestFrame();
  WinSetMinTrackSize(ViewerState.frame, least.cx, least.cy);
}
