/*
 * Sets up the client window while it is being created. CreateViewerWindow stores the handle and
 * reads the metrics before it makes the buttons, because CreateButton takes its parent from client
 * and its height from buttonRowHeight. It then lists pictures if no name was given, so that the
 * name button has something to offer.
 */
#include "client_setup.h"

#include "browsing.h"
#include "display/entries.h"
#include "titles.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

HWND CreateButton(PSZ text, USHORT id, SHORT x, SHORT width) {
  BYTE controlData[16] = {};
  return WinCreateWindow(ViewerState.client, WC_BUTTON, text, WS_VISIBLE | BS_PUSHBUTTON, x, 0, width,
                         static_cast<SHORT>(ViewerState.buttonRowHeight), ViewerState.client, HWND_TOP,
                         id, controlData, nullptr);
}

// A viewer started with no picture and no start directory in a folder that
// holds no pictures (from the desktop's menu, in the home folder) browses
// the user's pictures folder instead.
void EnterPicturesFolder() {
  // Any one of these keeps the viewer where it is: pictures already listed, a start directory, or
  // the clipboard-only mode.
  if (ViewerState.pictureCount > 0 || ViewerState.dirEntry[0] != '\0' || ViewerState.clipboardOnly) return;
  CHAR folder[4096];
  if (PlatformQueryPicturesFolder(folder, sizeof folder) != NO_ERROR) return;
  if (PlatformEnterHostDirectory(folder) == NO_ERROR) ListPictureFiles();
}

}  // namespace

void QueryViewerMetrics() {
  ViewerState.sizeBorderX = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  ViewerState.sizeBorderY = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  ViewerState.titleBarHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  ViewerState.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN);
  ViewerState.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN);
  // A title bar of 22 gives a row of 30; without buttons the row takes no height.
  ViewerState.buttonRowHeight = ViewerState.clipboardOnly == 0 ? ViewerState.titleBarHeight + 8 : 0;
}

void CreateViewerWindow(HWND window) {
  ViewerState.client = window;
  QueryViewerMetrics();
  if (ViewerState.clipboardOnly == 0) {
    // The four buttons abut from x 0 to 320, which is also the smallest picture area's width in
    // fit.cpp.
    ViewerState.prevButton = CreateButton("|<", PrevButtonId, 0, 40);
    ViewerState.nextButton = CreateButton(">|", NextButtonId, 40, 40);
    ViewerState.modeButton = CreateButton(":", ModeButtonId, 80, 20);
    ViewerState.nameButton = CreateButton("", NameButtonId, 100, 220);
  }
  ViewerState.paintsPerCycle = 1;
  WinLoadString(ViewerState.anchorBlock, 0, VersionLabelString, sizeof ViewerState.title,
                ViewerState.title);

  if (ViewerState.name[0] == '\0') {
    ListPictureFiles();
    EnterPicturesFolder();
    if (ViewerState.pictureCount > 0) {
      GetListEntry(static_cast<SHORT>(ViewerState.pictureIndex), ViewerState.name);
      SetButtonName(ViewerState.nameButton, ViewerState.name);
      // The first entry is only offered on the button; the name is emptied again so that it does
      // not count as the current picture. ChooseSelectedPicture fetches it again by pictureIndex.
      ViewerState.name[0] = '\0';
    }
  }
}
