/*
 * Hands the client window's messages to the functions that do the work. A message finished here
 * returns 0, or TRUE for a key that was taken; size changes, declined keys and unlisted messages
 * go on to WinDefWindowProc.
 */
#include "window_procedure.h"

#include "button_command.h"
#include "copy_launch.h"
#include "drops.h"
#include "frame_size.h"
#include "full_picture.h"
#include "gestures.h"
#include "keys.h"
#include "paint.h"
#include "platform/platform.h"
#include "refresh.h"
#include "viewer_ids.h"
#include "client_setup.h"

MRESULT ViewerWindowProc(HWND window, USHORT message, MPARAM first, MPARAM second) {
  switch (message) {
    case WM_CREATE:
      CreateViewerWindow(window);
      return 0;
    case WM_COMMAND:
      // Commands from other sources, such as menus or accelerators, are dropped.
      if (USHORT1FROMMP(second) == CMDSRC_PUSHBUTTON) ButtonCommand(USHORT1FROMMP(first));
      return 0;
    case WM_PAINT:
      PaintViewer();
      return 0;
    case WM_TIMER:
      // Every other timer id counts as a refresh tick.
      if (USHORT1FROMMP(first) == FullPictureTimerId) {
        FullPictureTick();
      } else {
        RefreshTick();
      }
      return 0;
    case WM_BUTTON1DOWN:
      MoveGesture();
      return 0;
    case WM_BUTTON1UP:
      StartRefreshCycle();
      return 0;
    case WM_BUTTON1DBLCLK:
      DoubleClick();
      return 0;
    case WM_BUTTON2DOWN:
      StartViewerCopy();
      return 0;
    case WM_CHAR:
      // Runs before ViewerKey, whose early return would otherwise hide the keys it takes from the
      // Ctrl tracking.
      TrackCtrlKey(first, second);
      if (ViewerKey(first, second)) return TRUE;
      return WinDefWindowProc(window, message, first, second);
    case WM_SIZE:
      ViewerClientSized();
      return WinDefWindowProc(window, message, first, second);
    case WM_VSCROLL:
      ViewerWheel(second);
      return 0;
    case DM_DROPFILES:
      ShowDroppedPicture(USHORT1FROMMP(first), second);
      return 0;
    default:
      return WinDefWindowProc(window, message, first, second);
  }
}
