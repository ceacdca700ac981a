#include "startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "placements.h"
#include "platform/host_paths.h"
#include "platform/kernel.h"
#include "platform/stream.h"
#include "platform/user_folders.h"
#include "platform/win.h"
#include "readers/clipboard_intake.h"
#include "tiler_state.h"
#include "window.h"

namespace {

constexpr ULONG FrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                             FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | 0x80000;

constexpr size_t DrivePathLimit = 63;

constexpr char Usage[] =
    "Usage: tesmar [SAVE-PATH]\n"
    "       tesmar --help | --version\n"
    "\n"
    "Takes every picture put on the clipboard into a gallery of 15 and composes\n"
    "them; F1 shows the keys. F4 in play mode saves the window as an 8-bit BMP\n"
    "file to SAVE-PATH (default ZIRERARE.BMP in the user's pictures folder,\n"
    "XDG_PICTURES_DIR or ~/Pictures, else C:\\OS2\\BITMAP\\ZIRERARE.BMP): a path on\n"
    "the drives or a host path; one longer than 63 characters must lie in an\n"
    "existing directory. Ctrl+F4 in the gallery saves the selected picture to\n"
    "RURADURA.BMP ... RURADURO.BMP in the current directory.\n"
    "\n"
    "A save path whose name begins with \"--\" is given as ./--NAME.\n";

// Without a save path the window goes to ZIRERARE.BMP in the user's
// pictures folder, where a desktop user looks for pictures; false where
// there is none.
bool TakeDefaultSavePath() {
  CHAR folder[PictureFileSize];
  if (PlatformQueryPicturesFolder(folder, sizeof folder) != NO_ERROR) return false;
  const int length = std::snprintf(Tiler.pictureFile, PictureFileSize, "%s/ZIRERARE.BMP", folder);
  if (length > 0 && length < PictureFileSize) return true;
  Tiler.pictureFile[0] = '\0';
  return false;
}

// A word of at most 63 characters is a path on the drives, as given, where
// the layer reads it where the host would (a path in the drives' form, or
// one in the working directory); a longer one, or one the layer would read
// in another directory, must name a file in an existing directory and is
// kept as the absolute host path it names: through the drive map when it is
// written in the drives' form, else read as a host path. Anything else is
// refused, never cut: a cut path names another file.
bool TakeSavePath(int argc, char** argv) {
  if (argc < 2 && TakeDefaultSavePath()) return true;
  const char* path = argc >= 2 ? argv[1] : "C:\\OS2\\BITMAP\\ZIRERARE.BMP";
  const bool driveForm = PlatformInDriveForm(path);
  if (std::strlen(path) <= DrivePathLimit && (driveForm || PlatformReadsWhereHostDoes(path))) {
    std::strcpy(Tiler.pictureFile, path);
    return true;
  }
  const USHORT rc = driveForm ? PlatformHostPath(const_cast<PSZ>(path), Tiler.pictureFile, PictureFileSize)
                              : PlatformAbsoluteHostPath(const_cast<PSZ>(path), Tiler.pictureFile, PictureFileSize);
  if (rc == NO_ERROR) return true;
  Tiler.pictureFile[0] = '\0';
  const char* problem = rc == ERROR_BUFFER_OVERFLOW ? "too long for the host" : "not in an existing directory";
  if (std::strlen(path) > DrivePathLimit)
    std::fprintf(stderr, "tesmar: the save path is longer than %zu characters and %s: %s\n", DrivePathLimit, problem,
                 path);
  else
    std::fprintf(stderr, "tesmar: the save path is outside the drives and %s: %s\n", problem, path);
  return false;
}

// "--help" and "--version" to the standard output, 0; any other word
// beginning with "--" the usage to the standard error stream, 2; -1 for no
// option.
int AnswerOption(int argc, char** argv) {
  if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0) return -1;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    CHAR label[TitleSize];
    WinLoadString(0, 0, VersionLabelString, sizeof label, label);
    std::printf("%s\n", label);
    return 0;
  }
  std::fprintf(stderr, "tesmar: unknown option %s\n%s", argv[1], Usage);
  return 2;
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
  InstallClipboardDecoder();  // pictures other programs put on the clipboard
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
  SetFrameTrackSizes();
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
  // A save beyond the file-size limit fails like a full disk and is
  // reported, instead of ending the tiler with the composition lost.
  signal(SIGXFSZ, SIG_IGN);
  if (const int answered = AnswerOption(argc, argv); answered >= 0) return answered;
  if (!StartTiler(argc, argv)) return 1;
  RunTiler();
  EndTiler();
  return 0;
}
