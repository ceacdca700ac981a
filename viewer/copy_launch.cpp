#include "copy_launch.h"

#include <cstdio>
#include <cstring>

#include "clipboard_copy.h"
#include "display/entries.h"
#include "gestures.h"
#include "viewer_state.h"

namespace {

constexpr size_t ArgumentTextSize = sizeof ViewerState.copyArguments;

// The name the copy gets after its "=": the picture file's listed name,
// which has no blanks and at most 12 characters, so that the copy reads one
// word of at most 63 characters. A name that is no file (the portrait's)
// goes with its blanks turned into "_", cut to fit.
void CopyName(CHAR* copyName, size_t size) {
  if (ListedFileName(ViewerState.name, copyName)) return;
  const size_t length = strnlen(ViewerState.name, size - 2);
  for (size_t i = 0; i < length; ++i) copyName[i] = ViewerState.name[i] == ' ' ? '_' : ViewerState.name[i];
  copyName[length] = '\0';
}

// "=name" (or "*" without a name) and the rectangle's four edges.
void WriteCopyArguments() {
  const RECTL& dropped = ViewerState.track.rclTrack;
  const bool named = ViewerState.name[0] != '\0';
  CHAR copyName[sizeof ViewerState.name] = "";
  if (named) CopyName(copyName, sizeof copyName);
  std::snprintf(ViewerState.copyArguments, ArgumentTextSize, "%s%s %ld %ld %ld %ld", named ? "=" : "*", copyName,
                static_cast<long>(dropped.xLeft), static_cast<long>(dropped.yBottom),
                static_cast<long>(dropped.xRight), static_cast<long>(dropped.yTop));
}

}  // namespace

USHORT LaunchProgram(PSZ programFile, PSZ wordZero, CHAR* arguments, USHORT flags) {
  CHAR block[512] = {};
  const size_t zeroLength = std::strlen(wordZero);
  const size_t argumentLength = strnlen(arguments, ArgumentTextSize - 1);
  if (zeroLength + 1 + argumentLength + 2 > sizeof block) return ERROR_INVALID_PARAMETER;
  std::memcpy(block, wordZero, zeroLength);
  std::memcpy(block + zeroLength + 1, arguments, argumentLength);

  CHAR failureName[128] = {};
  RESULTCODES results{};
  const USHORT code = DosExecPgm(failureName, sizeof failureName, flags, block, nullptr, &results,
                                 programFile);
  if (code != 0) {
    failureName[sizeof failureName - 1] = '\0';
    std::memcpy(arguments, failureName, std::strlen(failureName) + 1);
  }
  return code;
}

void StartViewerCopy() {
  if (ViewerState.picture == 0 || ViewerState.name[0] == '=') return;
  FillFrameTrack();
  WinTrackRect(HWND_DESKTOP, 0, &ViewerState.track);
  if (ViewerState.name[0] != '\0') CopyPictureToClipboard();
  WriteCopyArguments();
  LaunchProgram(ViewerState.programFile, ViewerState.programPath, ViewerState.copyArguments, EXEC_ASYNC);
}
