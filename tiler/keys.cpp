/*
 * Turns key messages into commands on the board, the mode and the window. HandleKey notes Ctrl
 * going down and hands releases to KeyReleased, which picks the command, for some keys by the
 * current mode. Commands that alter the picture shown change the shared Tiler state first and then
 * call Repaint. Ctrl must still be held when F2 is released to fit the window, or F4 to save from
 * the gallery.
 */
#include "keys.h"

#include "board.h"
#include "painters.h"
#include "placements.h"
#include "platform/win.h"
#include "savers.h"
#include "tiler_state.h"
#include "window.h"

namespace {

void RememberFramePosition() {
  SWP swp = {};
  WinQueryWindowPos(Tiler.frame, &swp);
  Tiler.savedPos = FramePosition{swp.x, swp.y};
}

// With Ctrl held and a selection, the window fits the selected picture,
// which comes to the front at the window's lower-left corner.
void FitSelectedPicture() {
  ImageBoard& board = Tiler.board;
  LONG w = 0;
  LONG h = 0;
  // The selection is tested first because the later operands use it as a slot index.
  if (board.selected == NoSlot || !Tiler.ctrlDown || !SlotHoldsPicture(board.selected) ||
      !QueryBitmapSize(board.slots[board.selected].bitmap, &w, &h))
    return;
  SetFrameTo(FitPlacement(Tiler.savedPos, w, h));
  BringToFront(board.selected);
  board.slots[board.selected].place = RECTL{0, 0, w, h};
}

void ToggleMode(bool onDesktop) {
  // F2 and F5 differ only on the way into Play; from Play, either one returns to the gallery.
  Tiler.mode = Tiler.mode == Gallery ? Play : Gallery;
  // The manager is told the new mode's sizes before a Play placement, which
  // the gallery's fixed size would refuse, and after the gallery's own.
  if (Tiler.mode == Play) {
    // Saved before the frame is moved, since FitPlacement and the return to the gallery both use
    // this position.
    RememberFramePosition();
    SetFrameTrackSizes();
    if (onDesktop) SetFrameTo(DesktopPlacement());
    else FitSelectedPicture();
  } else {
    SetFrameTo(GalleryPlacement(Tiler.savedPos.x, Tiler.savedPos.y));
    SetFrameTrackSizes();
  }
  Repaint();
}

void SaveSelectedSlot() {
  const SHORT s = Tiler.board.selected;
  if (s == NoSlot || !Tiler.ctrlDown) return;
  BuildSlotFileName(s);
  if (!SaveSlotImage(Tiler.anchorBlock, Tiler.board.slots[s].bitmap, Tiler.slotFile))
    ReportFailedSave(Tiler.slotFile);
}

void KeyReleased(HWND client, USHORT virtualKey) {
  ImageBoard& board = Tiler.board;
  const bool play = Tiler.mode == Play;
  switch (virtualKey) {
    case VK_CTRL:
      Tiler.ctrlDown = 0;
      break;
    case VK_ESC:
      if (!play) break;
      // Ends tiling, so StackHitTest no longer passes over that picture.
      board.tile = NoSlot;
      Repaint();
      break;
    case VK_DELETE:
      if (board.selected == NoSlot) break;
      DeleteSelected();
      Repaint();
      break;
    case VK_F1:
      ShowHelpBox(client);
      break;
    case VK_F2:
      ToggleMode(false);
      break;
    case VK_F3:
      WinPostMsg(client, WM_QUIT, 0, 0);
      break;
    case VK_F4:
      if (play) {
        // In Play no file is written here: the flag is set and a repaint asked for.
        Tiler.savePending = 1;
        Repaint();
      } else {
        SaveSelectedSlot();
      }
      break;
    case VK_F5:
      ToggleMode(true);
      break;
    case VK_F7:
      if (!play || board.count == 0) break;
      // With nothing selected this stores NoSlot, which ends tiling just as Esc does.
      board.tile = board.selected;
      Repaint();
      break;
    case VK_F8:
      if (!play) break;
      BringForward(board.selected);
      Repaint();
      break;
    default:
      break;
  }
}

}  // namespace

void HandleKey(HWND client, USHORT flags, USHORT virtualKey) {
  if (!(flags & KC_VIRTUALKEY)) return;
  // Releases are tested first, so letting go of Ctrl clears ctrlDown in KeyReleased instead of
  // setting it here.
  if (flags & KC_KEYUP) KeyReleased(client, virtualKey);
  else if (virtualKey == VK_CTRL) Tiler.ctrlDown = 1;
}

void ShowHelpBox(HWND owner) {
  WinMessageBox(HWND_DESKTOP, owner,
                "F5 : Play on Desktop and back\nF2 : Play in window and back\nF3 : Quit, F4 : Save\n"
                "F7 : Tile selected image, F8 : Come it here",
                "Help of Key assigns / Tesmar", 0, MB_OK | MB_ICONASTERISK);
}
