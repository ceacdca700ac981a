#include "command_line.h"

#include <cstdio>
#include <cstring>

#include "viewer_state.h"

namespace {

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

bool IsBlank(CHAR c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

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
  if (wordCount >= 1 && !CopyWord(ViewerState.programPath, sizeof ViewerState.programPath, words[0],
                                  "program path")) {
    return 0;
  }
  if (wordCount >= 2) {
    PSZ argument = words[1];
    if (argument[0] == '*') {
      ViewerState.name[0] = '\0';
    } else if (argument[0] == '?') {
      if (!CopyWord(ViewerState.name, sizeof ViewerState.name, argument + 1, "picture name")) return 0;
      ViewerState.clipboardOnly = 1;
    } else if (!CopyWord(ViewerState.name, sizeof ViewerState.name, argument, "picture argument")) {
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
