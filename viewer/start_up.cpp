#include "start_up.h"

#include <unistd.h>

#include <cstdio>

#include "client_setup.h"
#include "clipboard_copy.h"
#include "display/entries.h"
#include "fit.h"
#include "frame_size.h"
#include "obtain_picture.h"
#include "readers/clipboard_intake.h"
#include "readers/read_ahead.h"
#include "viewer_ids.h"
#include "viewer_state.h"
#include "window_procedure.h"

namespace {

USHORT FailStart(PSZ what) {
  std::fprintf(stderr, "quilvo: %s failed; the viewer cannot start\n", what);
  CloseViewerWindow();
  return 0;
}

// Places the frame before the first paint (shown, but for the clipboard-only
// mode, which never shows it): at the start rectangle when it
// holds a non-zero number, else at (100, 100) with a 320 x 240 picture area
// above the button row. A start rectangle too small to leave a pel of
// picture area inside the borders, title bar and button row grows to that
// (at its corner): a client without room is never painted, so the picture
// would never load and the frame never be fitted.
void PlaceFrame() {
  const RECTL& start = ViewerState.track.rclTrack;
  SHORT x = 100, y = 100, cx, cy;
  if (start.xLeft != 0 || start.yBottom != 0 || start.xRight != 0 || start.yTop != 0) {
    x = static_cast<SHORT>(start.xLeft);
    y = static_cast<SHORT>(start.yBottom);
    cx = static_cast<SHORT>(start.xRight - start.xLeft);
    cy = static_cast<SHORT>(start.yTop - start.yBottom);
    const LONG leastCx = 2 * ViewerState.sizeBorderX + 1;
    const LONG leastCy = 2 * ViewerState.sizeBorderY + ViewerState.titleBarHeight + ViewerState.buttonRowHeight + 1;
    if (cx < leastCx) cx = static_cast<SHORT>(leastCx);
    if (cy < leastCy) cy = static_cast<SHORT>(leastCy);
  } else {
    const SIZEL smallest = SmallestFrame();
    cx = static_cast<SHORT>(smallest.cx);
    cy = static_cast<SHORT>(smallest.cy);
  }
  PlaceViewerFrame(x, y, cx, cy);
}

// The clipboard-only mode: the picture obtained as a paint would, put on
// the clipboard, and the message loop asked to end; the frame is never
// shown, so nothing is mapped, fitted or drawn.
void CopyPictureAndEnd() {
  const HPS space = WinGetPS(ViewerState.client);
  ObtainPicture(space);
  WinReleasePS(space);
  // The exit status looks at clipboardCopy: only a copy handed over now counts.
  ViewerState.clipboardCopy = 0;
  if (ViewerState.picture != 0) CopyPictureToClipboard();
  WinPostMsg(ViewerState.client, WM_QUIT, 0, 0);
}

// The command line's picture file read on a worker thread while the window
// system starts and the frame is made, titled, placed and shown, for the
// first paint's load to take.
void ReadFirstPictureAhead() {
  if (ViewerState.name[0] == '\0' || ViewerState.name[0] == '=') return;
  StartPictureReadAhead(ViewerState.name);
}

// Whether one monitor covers the whole screen, so that every frame's work
// area is the same before the frame is placed.
bool OneMonitor() {
  RECTL monitor{};
  return WinQueryMonitorArea(HWND_DESKTOP, &monitor) && monitor.xLeft == 0 && monitor.yBottom == 0 &&
         monitor.xRight == WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) &&
         monitor.yTop == WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

// Tells the read ahead the bound the first paint's load asks. Start-up gives
// it at the first moment it is certain: at once in the clipboard-only mode
// (its own size); once the window system is up where one monitor makes every
// frame's work area the same; else once the frame is placed on its monitor.
// Only the first bound given counts.
void GiveFirstPictureBound() {
  const POINTL bound = PictureFileBound();
  SetPictureReadAheadBound(static_cast<ULONG>(bound.x), static_cast<ULONG>(bound.y));
}

// The screen must hold the viewer's smallest frame (the clipboard-only mode
// shows nothing); else one line says the size it takes.
bool ScreenHoldsTheViewer() {
  const SIZEL smallest = SmallestFrame();
  const LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  if (width >= smallest.cx && height >= smallest.cy) return true;
  std::fprintf(stderr,
               "quilvo: the screen (%ldx%ld) is smaller than the viewer's smallest frame; it takes %ldx%ld or more\n",
               static_cast<long>(width), static_cast<long>(height), static_cast<long>(smallest.cx),
               static_cast<long>(smallest.cy));
  return false;
}

}  // namespace

USHORT ResolveProgramFile() {
  CHAR* file = ViewerState.programFile;
  const ssize_t length = readlink("/proc/self/exe", file, sizeof ViewerState.programFile - 1);
  if (length <= 0) {
    file[0] = '\0';
    return 0;
  }
  file[length] = '\0';
  return 1;
}

USHORT OpenViewerWindow() {
  if (ViewerState.dirEntry[0] != '\0') ChangeDirectory(ViewerState.dirEntry);
  ReadFirstPictureAhead();
  if (ViewerState.clipboardOnly) GiveFirstPictureBound();

  ViewerState.anchorBlock = WinInitialize(0);
  if (ViewerState.anchorBlock == 0) return FailStart("WinInitialize");
  if (!ViewerState.clipboardOnly && OneMonitor()) {
    QueryViewerMetrics();  // before the frame's creation sets them
    GiveFirstPictureBound();
  }
  InstallClipboardDecoder();  // for the "=" form's picture from another program
  ViewerState.messageQueue = WinCreateMsgQueue(ViewerState.anchorBlock, 0);
  if (ViewerState.messageQueue == 0) return FailStart("WinCreateMsgQueue");
  if (!WinRegisterClass(ViewerState.anchorBlock, ViewerClassName, ViewerWindowProc, CS_SIZEREDRAW, 0)) {
    return FailStart("WinRegisterClass");
  }
  ULONG createFlags = ViewerFrameFlags;
  ViewerState.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, ViewerClassName, "", 0, 0,
                                         IconResource, &ViewerState.client);
  if (ViewerState.frame == 0) return FailStart("WinCreateStdWindow");

  if (!ViewerState.clipboardOnly && !ScreenHoldsTheViewer()) {
    CloseViewerWindow();
    return 0;
  }
  WinSetWindowText(ViewerState.frame, ViewerState.title);
  if (!ViewerState.clipboardOnly) SetViewerMinTrackSize();
  PlaceFrame();
  GiveFirstPictureBound();
  if (ViewerState.clipboardOnly) CopyPictureAndEnd();
  return 1;
}

void RunMessageLoop() {
  while (WinGetMsg(ViewerState.anchorBlock, &ViewerState.message, 0, 0, 0)) {
    WinDispatchMsg(ViewerState.anchorBlock, &ViewerState.message);
  }
}

// The frame leaves the screen first; then what runs beside it ends.
void CloseViewerWindow() {
  if (ViewerState.frame != 0) WinDestroyWindow(ViewerState.frame);
  DropPictureReadAhead();
  if (ViewerState.messageQueue != 0) WinDestroyMsgQueue(ViewerState.messageQueue);
  if (ViewerState.anchorBlock != 0) WinTerminate(ViewerState.anchorBlock);
  ViewerState.frame = 0;
  ViewerState.client = 0;
  ViewerState.messageQueue = 0;
  ViewerState.anchorBlock = 0;
}

int ViewerExitStatus() {
  if (!ViewerState.clipboardOnly || ViewerState.clipboardCopy != 0) return 0;
  if (ViewerState.picture != 0) {
    std::fprintf(stderr, "quilvo: the picture loaded, but the clipboard (PM_CLIPBOARD) could not take it\n");
  } else if (ViewerState.name[0] == '=') {
    std::fprintf(stderr, "quilvo: the clipboard holds no bitmap; nothing was put on the clipboard\n");
  } else {
    std::fprintf(stderr, "quilvo: %s did not load; nothing was put on the clipboard\n", ViewerState.name);
  }
  return 1;
}
