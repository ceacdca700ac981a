#include "paint.h"

#include <algorithm>
#include <cstring>

#include "fit.h"
#include "frame_size.h"
#include "full_picture.h"
#include "obtain_picture.h"
#include "titles.h"
#include "viewer_state.h"

namespace {

// The picture's size in pictureInfo (a smaller decode's own size); a
// bitmap that cannot be measured counts as 0 x 0.
void MeasurePicture(HBITMAP shown) {
  const BITMAPINFOHEADER empty{sizeof(BITMAPINFOHEADER), 0, 0, 0, 0};
  ViewerState.pictureInfo = empty;
  if (shown == 0 || !GpiQueryBitmapParameters(shown, &ViewerState.pictureInfo)) {
    ViewerState.pictureInfo = empty;
  } else if (shown == ViewerState.scaledPicture) {
    ViewerState.pictureInfo.cx = static_cast<USHORT>(ViewerState.ownWidth);
    ViewerState.pictureInfo.cy = static_cast<USHORT>(ViewerState.ownHeight);
  }
}

// A smaller decode drawn larger than itself (the own-size view, a larger
// refit) gives way to the whole picture first.
HBITMAP WholeEnoughFor(HBITMAP shown, const PictureView& view) {
  if (shown == 0 || shown != ViewerState.scaledPicture) return shown;
  BITMAPINFOHEADER decoded{sizeof(BITMAPINFOHEADER), 0, 0, 0, 0};
  GpiQueryBitmapParameters(shown, &decoded);
  if (view.drawWidth <= decoded.cx && view.drawHeight <= decoded.cy) return shown;
  TakeFullPicture();
  return ViewerState.picture;
}

// Obtains the picture unless the name's load failed before: a failed name
// is read again only when it is chosen anew (the name button), not at
// every paint. True when it tried.
bool ObtainUnlessFailed(HPS space) {
  if (ViewerState.picture != 0) return false;
  if (ViewerState.loadFailed && std::strcmp(ViewerState.name, ViewerState.failedName) == 0) return false;
  FitFrameToNewPicture();  // before the load, which decodes for the fit's area
  ObtainPicture(space);
  ViewerState.loadFailed = ViewerState.picture == 0 ? 1 : 0;
  std::strcpy(ViewerState.failedName, ViewerState.loadFailed ? ViewerState.name : "");
  return true;
}

void StretchNameButton(const RECTL& clientRect) {
  WinSetWindowPos(ViewerState.nameButton, HWND_TOP, 100, 0,
                  static_cast<SHORT>(clientRect.xRight - clientRect.xLeft - 100),
                  static_cast<SHORT>(ViewerState.buttonRowHeight),
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

// Draws the picture into the area whose lower-left corner is at row: whole
// at its own size, the part that shows at its own size, or shrunk (from a
// smaller decode, the rest of the way).
void DrawPicture(HPS space, HBITMAP shown, const PictureView& view, LONG row) {
  const LONG width = ViewerState.pictureInfo.cx, height = ViewerState.pictureInfo.cy;
  if (view.drawWidth != width || view.drawHeight != height || shown == ViewerState.scaledPicture) {
    RECTL into{view.left, view.bottom + row, view.left + view.drawWidth, view.bottom + row + view.drawHeight};
    WinDrawBitmap(space, shown, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE, CLR_BLACK, DBM_STRETCH);
    return;
  }
  POINTL corner{std::max<LONG>(view.left, 0), std::max<LONG>(view.bottom, 0) + row};
  if (view.left >= 0 && view.bottom >= 0) {
    WinDrawBitmap(space, shown, nullptr, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
    return;
  }
  RECTL part{-std::min<LONG>(view.left, 0), -std::min<LONG>(view.bottom, 0), 0, 0};
  part.xRight = std::min(width, part.xLeft + view.areaWidth);
  part.yTop = std::min(height, part.yBottom + view.areaHeight);
  WinDrawBitmap(space, shown, &part, &corner, CLR_WHITE, CLR_BLACK, DBM_NORMAL);
}

}  // namespace

void PaintViewer() {
  RECTL update{};
  const HPS space = WinBeginPaint(ViewerState.client, 0, &update);
  LoadBuiltInPictures(space);
  const bool newPicture = ObtainUnlessFailed(space);

  HBITMAP shown = ViewerState.picture != 0 ? ViewerState.picture : ViewerState.errorMark;
  MeasurePicture(shown);
  const ULONG width = ViewerState.pictureInfo.cx;
  const ULONG height = ViewerState.pictureInfo.cy;
  SWP position{};
  WinQueryWindowPos(ViewerState.frame, &position);
  if (newPicture && ViewerState.ownSize) CentreOwnSizeView(width, height, position);
  const PictureView view = ComputeView(width, height, position);
  shown = WholeEnoughFor(shown, view);
  PlaceViewerFrame(view.frame.x, view.frame.y, view.frame.cx, view.frame.cy);

  const LONG row = ViewerState.fullScreen ? 0 : ViewerState.buttonRowHeight;
  RECTL clientRect{};
  WinQueryWindowRect(ViewerState.client, &clientRect);
  if (!ViewerState.fullScreen) StretchNameButton(clientRect);
  if (view.left > 0 || view.bottom > 0) {
    RECTL area = clientRect;
    area.yBottom = row;
    WinFillRect(space, &area, CLR_BLACK);
  }

  if (ViewerState.picture == 0) TitlePicture("ERROR");
  if (width != 0 && height != 0) DrawPicture(space, shown, view, row);
  if (ViewerState.refreshing) ++ViewerState.paintCount;
  if (shown == ViewerState.scaledPicture && shown != 0) StartFullPictureTimer();
  WinEndPaint(space);
}
