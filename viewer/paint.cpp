#include "paint.h"

#include "clipboard_copy.h"
#include "obtain_picture.h"
#include "viewer_state.h"

namespace {

// The picture's size in pictureInfo; a bitmap that cannot be measured
// counts as 0 x 0.
void MeasurePicture(HBITMAP shown) {
  const BITMAPINFOHEADER empty{sizeof(BITMAPINFOHEADER), 0, 0, 0, 0};
  ViewerState.pictureInfo = empty;
  if (shown == 0 || !GpiQueryBitmapParameters(shown, &ViewerState.pictureInfo)) {
    ViewerState.pictureInfo = empty;
  }
}

// Resizes the frame around a picture area of at least 320 x 240 above the
// button row, keeping its lower-left corner.
void FitFrame(ULONG width, ULONG height, ULONG extraWidth, ULONG extraHeight) {
  SWP position{};
  WinQueryWindowPos(ViewerState.frame, &position);
  const LONG cx = static_cast<LONG>(width + extraWidth) + 2 * ViewerState.sizeBorderX;
  const LONG cy = static_cast<LONG>(height + extraHeight) + 2 * ViewerState.sizeBorderY +
                  ViewerState.titleBarHeight + ViewerState.buttonRowHeight;
  WinSetWindowPos(ViewerState.frame, HWND_TOP, position.x, position.y, static_cast<SHORT>(cx),
                  static_cast<SHORT>(cy), SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void StretchNameButton(const RECTL& clientRect) {
  WinSetWindowPos(ViewerState.nameButton, HWND_TOP, 100, 0,
                  static_cast<SHORT>(clientRect.xRight - clientRect.xLeft - 100),
                  static_cast<SHORT>(ViewerState.buttonRowHeight),
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

}  // namespace

void PaintViewer() {
  RECTL update{};
  const HPS space = WinBeginPaint(ViewerState.client, 0, &update);
  LoadBuiltInPictures(space);
  ObtainPicture(space);

  const HBITMAP shown = ViewerState.picture != 0 ? ViewerState.picture : ViewerState.errorMark;
  MeasurePicture(shown);
  const ULONG width = ViewerState.pictureInfo.cx;
  const ULONG height = ViewerState.pictureInfo.cy;
  const ULONG extraWidth = width < 320 ? 320 - width : 0;
  const ULONG extraHeight = height < 240 ? 240 - height : 0;
  FitFrame(width, height, extraWidth, extraHeight);
  const LONG leftMargin = static_cast<LONG>(extraWidth / 2);
  const LONG bottomMargin = static_cast<LONG>(extraHeight / 2);

  RECTL clientRect{};
  WinQueryWindowRect(ViewerState.client, &clientRect);
  if (!ViewerState.clipboardOnly) StretchNameButton(clientRect);
  if (leftMargin != 0 || bottomMargin != 0) {
    RECTL area = clientRect;
    area.yBottom = ViewerState.buttonRowHeight;
    WinFillRect(space, &area, CLR_BLACK);
  }

  if (ViewerState.picture == 0) WinSetWindowText(ViewerState.frame, "ERROR");
  if (width != 0 && height != 0) {
    POINTL corner{leftMargin, bottomMargin + ViewerState.buttonRowHeight};
    WinDrawBitmap(space, shown, nullptr, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
  }
  if (ViewerState.refreshing) ++ViewerState.paintCount;

  if (ViewerState.clipboardOnly) {
    // The exit status looks at clipboardCopy: only a copy handed over now counts.
    ViewerState.clipboardCopy = 0;
    if (ViewerState.picture != 0) CopyPictureToClipboard();
    WinPostMsg(ViewerState.client, WM_QUIT, 0, 0);
  }
  WinEndPaint(space);
}
