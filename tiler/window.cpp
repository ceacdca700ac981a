/*
 * Handles the client window's messages: clicks and the clipboard timer change the board in Tiler
 * and ask for a paint, and WM_PAINT draws the result. Two flags decide how much a gallery paint
 * redraws: Repaint and a resize demand everything, RepaintSelection only the selection frames. A
 * pending save also runs inside the paint, while the presentation space is valid.
 */
#include "window.h"

#include <cstdio>

#include "board.h"
#include "drops.h"
#include "drawing.h"
#include "keys.h"
#include "painters.h"
#include "platform/win.h"
#include "savers.h"
#include "tiler_state.h"

namespace {

constexpr USHORT PollTimer = 257;

MRESULT Created(HWND hwnd) {
  // WM_CREATE arrives while WinCreateStdWindow is still running, before StartTiler can store the
  // handles.
  Tiler.client = hwnd;
  FrameMetrics& m = Tiler.metrics;
  m.borderX = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  m.borderY = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  m.titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  m.fullWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN);
  m.fullHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN);
  WinLoadString(Tiler.anchorBlock, 0, VersionLabelString, TitleSize, Tiler.title);
  // A bitmap left on the clipboard from before the start is never taken in.
  if (WinOpenClipbrd(Tiler.anchorBlock)) {
    WinEmptyClipbrd(Tiler.anchorBlock);
    WinCloseClipbrd(Tiler.anchorBlock);
  }
  WinStartTimer(Tiler.anchorBlock, hwnd, PollTimer, 1000);
  Tiler.fullPaintDue = 1;
  return 0;
}

// Takes in a bitmap put on the clipboard since the last poll.
MRESULT PollClipboard() {
  if (!WinOpenClipbrd(Tiler.anchorBlock)) return 0;
  const HBITMAP h = WinQueryClipbrdData(Tiler.anchorBlock, CF_BITMAP);
  // The last handle is remembered so that the same bitmap is not taken in again at each one-second
  // tick; it is recorded whatever TakeClipboardBitmap did with it.
  if (h != 0 && h != Tiler.lastClipboard) {
    TakeClipboardBitmap(Tiler.anchorBlock, h);
    Tiler.lastClipboard = h;
    Repaint();
  }
  WinCloseClipbrd(Tiler.anchorBlock);
  return 0;
}

void DragPicture(HWND hwnd, SHORT s) {
  RECTL& place = Tiler.board.slots[s].place;
  RECTL area = {0, 0, 0, 0};
  WinQueryWindowRect(hwnd, &area);
  FillDragRecord(&Tiler.drag, place, area);
  // Returns only when the drag has ended, with the final rectangle in rclTrack.
  WinTrackRect(hwnd, 0, &Tiler.drag);
  place = Tiler.drag.rclTrack;
}

MRESULT Clicked(HWND hwnd, SHORT x, SHORT y) {
  ImageBoard& board = Tiler.board;
  if (Tiler.mode == Gallery) {
    // Saved before the hit test overwrites selected; afterwards the old slot would be lost.
    board.previous = board.selected;
    board.selected = GalleryHitTest(x, y);
    RepaintSelection();
    return 0;
  }
  board.selected = StackHitTest(x, y);
  if (board.selected != NoSlot && PlaceIsSet(board.slots[board.selected].place))
    DragPicture(hwnd, board.selected);
  Repaint();
  return 0;
}

MRESULT Painted(HWND hwnd) {
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  // Cleared before painting, so that a full paint asked for meanwhile stays due.
  Tiler.fullPaintDue = 0;
  USHORT saveFailed = 0;
  if (Tiler.mode == Play) {
    Tiler.frameOnly = 0;
    PaintPlay(hps, hwnd);
    if (Tiler.savePending) {
      ShowSystemPointer(SPTR_WAIT);
      // Reads the finished composition back from hps, so it must stand between PaintPlay and
      // WinEndPaint.
      saveFailed = !SaveWindowImage(Tiler.anchorBlock, hps, hwnd, Tiler.pictureFile);
      ShowSystemPointer(SPTR_ARROW);
      // Cleared on failure too, or each later Play paint would try the save again.
      Tiler.savePending = 0;
    }
  } else {
    PaintGallery(hps, hwnd);
  }
  WinEndPaint(hps);
  // The message box runs its own message loop, so it waits until the paint has ended.
  if (saveFailed) ReportFailedSave(Tiler.pictureFile);
  return 0;
}

}  // namespace

void Repaint() {
  Tiler.frameOnly = 0;
  Tiler.fullPaintDue = 1;
  WinInvalidateRect(Tiler.client, nullptr, FALSE);
}

void RepaintSelection() {
  // A full paint still due must not be narrowed: if a new picture has asked for one and a click
  // follows before WM_PAINT, frameOnly stays 0 and everything is drawn.
  if (!Tiler.fullPaintDue) Tiler.frameOnly = 1;
  WinInvalidateRect(Tiler.client, nullptr, FALSE);
}

void ReportFailedSave(PSZ fileName) {
  // The name is the host's (UTF-8); the box draws the layer's characters.
  char shownName[PictureFileSize];
  PlatformQueryLayerText(fileName, shownName, sizeof shownName);
  char text[PictureFileSize + 96];
  const PSZ problem = SaveProblem();
  std::snprintf(text, sizeof text, "The picture could not be saved to %s%s%s.", shownName, problem[0] ? ": " : "",
                problem);
  WinMessageBox(HWND_DESKTOP, Tiler.client, text, Tiler.title, 0, MB_OK | MB_ICONEXCLAMATION);
}

MRESULT TilerWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Created(hwnd);
    case WM_TIMER:
      return PollClipboard();
    case WM_BUTTON1DOWN:
      return Clicked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_CHAR:
      // Default processing follows even for keys that HandleKey has acted on.
      HandleKey(hwnd, USHORT1FROMMP(mp1), CHAR3FROMMP(mp2));
      break;
    case WM_SIZE:
      // The class style repaints the whole client area after a resize.
      Tiler.frameOnly = 0;
      Tiler.fullPaintDue = 1;
      break;
    case WM_PAINT:
      return Painted(hwnd);
    case DM_DROPFILES:
      TakeDroppedPictures(USHORT1FROMMP(mp1), mp2);
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
