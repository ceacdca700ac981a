// format_kinds: prints one word a line for each row of the picture format
// table, the extension of its first list pattern ("*.png": png): the kinds
// the load fuzzer runs as, each with its own corpus and dictionary.
#include <cstdio>
#include <cstring>

#include "readers/picture_formats.h"

int main() {
  int printed = 0;
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    const char* pattern = PictureFormatAt(i).patterns[0];
    if (pattern == nullptr || std::strncmp(pattern, "*.", 2) != 0) continue;
    std::printf("%s\n", pattern + 2);
    ++printed;
  }
  return printed == 0 ? 1 : 0;
}
