#include "command_line.h"

#include <cstdio>
#include <cstring>

#include "display/entries.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace {

constexpr char Usage[] =
    "Usage: quilvo [PICTURE [LEFT BOTTOM RIGHT TOP [DIRECTORY]]]\n"
    "       quilvo --help | --version\n"
    "\n"
    "Shows a BMP, TIFF, JPEG, PNG, GIF or WebP picture; the buttons below it\n"
    "step through the pictures of its directory, or through the sub-directories\n"
    "and the drives.\n"
    "\n"
    "PICTURE    a picture file: a host path (absolute or relative, any length),\n"
    "           or a path on the drives such as C:\\PICS\\A.BMP (at most 63 characters)\n"
    "  *        no picture: the start picture\n"
    "  ?FILE    put the picture of FILE on the clipboard and end\n"
    "           (status 1 when nothing was put there)\n"
    "  =NAME    take the picture from the clipboard, titled =NAME\n"
    "LEFT BOTTOM RIGHT TOP\n"
    "           the frame's start rectangle on the screen, origin at the lower left\n"
    "DIRECTORY  the start directory: D:\\PATH, [NAME] or [=D=]\n"
    "\n"
    "A picture file whose name begins with \"--\" is given as ./--NAME.\n";

// Copies text into a buffer of size bytes, or says why it cannot.
USHORT CopyWord(CHAR* buffer, size_t size, PSZ text, PSZ what) {
  const size_t length = std::strlen(text);
  if (length >= size) {
    std::fprintf(stderr, "quilvo: the %s is %zu characters long, at most %zu fit: %s\n", what,
                 length, size - 1, text);
    return 0;
  }
  std::memcpy(buffer, text, length + 1);
  return 1;
}

// Word 0 as far as it fits: copies are started from the program's own file,
// so a shortened word 0 only changes the copy's first word.
void KeepProgramPath(PSZ text) {
  const size_t size = sizeof ViewerState.programPath;
  const size_t length = strnlen(text, size - 1);
  std::memcpy(ViewerState.programPath, text, length);
  ViewerState.programPath[length] = '\0';
}

bool IsBlank(CHAR c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// A picture word: the host path of an existing file takes the viewer to the
// file's directory under the file's name there; a file that no drive holds
// is named by its absolute host path. Any other word is the name itself,
// provided the layer reads it where the host would (a path on the drives,
// or a name in the working directory); one it would read in another
// directory is refused. With a start directory as well the word is only the
// name, found after that change. A word that cannot be kept whole is
// refused, never cut.
USHORT TakePictureWord(PSZ text, bool startDirectoryGiven, PSZ what) {
  CHAR* name = ViewerState.name;
  if (startDirectoryGiven) return CopyWord(name, sizeof ViewerState.name, text, what);
  const USHORT rc = PlatformEnterHostFile(text, name, sizeof ViewerState.name);
  if (rc == NO_ERROR) {
    // A file named "=..." would read as the clipboard form: its alias has no "=".
    if (name[0] == '=') ListedFileName(name, name);
    return 1;
  }
  if (rc == ERROR_PATH_NOT_FOUND) {
    if (PlatformAbsoluteHostPath(text, name, sizeof ViewerState.name) == NO_ERROR) return 1;
    name[0] = '\0';
    std::fprintf(stderr,
                 "quilvo: no drive holds the directory of %s (the drives: PM_DRIVES), and its host path is longer "
                 "than %zu characters\n",
                 text, sizeof ViewerState.name - 1);
    return 0;
  }
  if (text[0] != '\0' && !PlatformInDriveForm(text) && !PlatformReadsWhereHostDoes(text)) {
    std::fprintf(stderr, "quilvo: no such file: %s\n", text);
    return 0;
  }
  return CopyWord(name, sizeof ViewerState.name, text, what);
}

int AnswerOption(SHORT wordCount, CHAR** words) {
  if (wordCount < 2 || std::strncmp(words[1], "--", 2) != 0) return -1;
  if (std::strcmp(words[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (std::strcmp(words[1], "--version") == 0) {
    CHAR label[32];
    WinLoadString(0, 0, VersionLabelString, sizeof label, label);
    std::printf("%s\n", label);
    return 0;
  }
  std::fprintf(stderr, "quilvo: unknown option %s\n%s", words[1], Usage);
  return 2;
}

SHORT ReadStartNumber(PSZ text) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = (*text++ == '-');
  USHORT value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = static_cast<USHORT>(value * 10u + static_cast<USHORT>(*text - '0'));
  }
  if (negative) value = static_cast<USHORT>(0u - value);
  return static_cast<SHORT>(value);
}

USHORT ReadCommandLine(SHORT wordCount, CHAR** words) {
  if (wordCount >= 1) KeepProgramPath(words[0]);
  const bool startDirectoryGiven = wordCount >= 7;
  if (wordCount >= 2) {
    PSZ argument = words[1];
    if (argument[0] == '*') {
      ViewerState.name[0] = '\0';
    } else if (argument[0] == '?') {
      if (!TakePictureWord(argument + 1, startDirectoryGiven, "picture name (no such file)")) return 0;
      ViewerState.clipboardOnly = 1;
    } else if (argument[0] == '=') {
      if (!CopyWord(ViewerState.name, sizeof ViewerState.name, argument, "picture argument")) return 0;
    } else if (!TakePictureWord(argument, startDirectoryGiven, "picture argument (no such file)")) {
      return 0;
    }
  }
  if (wordCount >= 6) {
    RECTL& start = ViewerState.track.rclTrack;
    start.xLeft = ReadStartNumber(words[2]);
    start.yBottom = ReadStartNumber(words[3]);
    start.xRight = ReadStartNumber(words[4]);
    start.yTop = ReadStartNumber(words[5]);
  }
  if (wordCount >= 7 &&
      !CopyWord(ViewerState.dirEntry, sizeof ViewerState.dirEntry, words[6], "start directory")) {
    return 0;
  }
  return 1;
}
