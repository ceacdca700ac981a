#include "startup.h"

#include <cstdio>
#include <cstring>

#include "placements.h"
#include "platform/win.h"
#include "tiler_state.h"
#include "window.h"

namespace {

constexpr ULONG FrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                             FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | 0x80000;

// A path that does not fit pictureFile is refused, never cut: a cut path
// names another file.
bool TakeSavePath(int argc, char** argv) {
  const char* path = argc >= 2 ? argv[1] : "C:\\OS2\\BITMAP\\ZIRERARE.BMP";
  if (std::strlen(path) >= PictureFileSize) {
    std::fprintf(stderr, "tesmar: the save path is longer than %u characters: %s\n", PictureFileSize - 1, path);
    return false;
  }
  std::strcpy(Tiler.pictureFile, path);
  return true;
}

USHORT Refuse(const char* what) {
  std::fprintf(stderr, "tesmar: cannot start: %s failed\n", what);
  EndTiler();
  return 0;
}

}  // namespace

USHORT StartTiler(int argc, char** argv) {
  if (!TakeSavePath(argc, argv)) return 0;
  Tiler.anchorBlock = WinInitialize(0);
  if (Tiler.anchorBlock == 0) return Refuse("WinInitialize");
  Tiler.messageQueue = WinCreateMsgQueue(Tiler.anchorBlock, 0);
  if (Tiler.messageQueue == 0) return Refuse("WinCreateMsgQueue");
  if (!WinRegisterClass(Tiler.anchorBlock, "DUDU", TilerWindowProc, CS_SIZEREDRAW, 0))
    return Refuse("WinRegisterClass");
  ULONG flags = FrameFlags;
  HWND client = 0;
  Tiler.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DUDU", "", 0, 0, 256, &client);
  if (Tiler.frame == 0) return Refuse("WinCreateStdWindow");
  Tiler.client = client;
  WinSetWindowText(Tiler.frame, Tiler.title);
  SetFrameTo(GalleryPlacement(100, 100));
  return 1;
}

void RunTiler() {
  QMSG message;
  while (WinGetMsg(Tiler.anchorBlock, &message, 0, 0, 0)) WinDispatchMsg(Tiler.anchorBlock, &message);
}

void EndTiler() {
  if (Tiler.frame != 0) WinDestroyWindow(Tiler.frame);
  if (Tiler.messageQueue != 0) WinDestroyMsgQueue(Tiler.messageQueue);
  if (Tiler.anchorBlock != 0) WinTerminate(Tiler.anchorBlock);
  Tiler.frame = 0;
  Tiler.client = 0;
  Tiler.messageQueue = 0;
  Tiler.anchorBlock = 0;
}

int TilerMain(int argc, char** argv) {
  if (!StartTiler(argc, argv)) return 1;
  RunTiler();
  EndTiler();
  return 0;
}
