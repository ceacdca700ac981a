// mime_types: prints the MIME types of the picture formats the viewer reads,
// one a line, in the order of the readers' format table, each once. The
// build makes the viewer's menu entry, metainfo and manual page from it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "readers/picture_formats.h"

int main() {
  std::vector<const char*> printed;
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    for (const char* type : PictureFormatAt(i).mimeTypes) {
      if (type == nullptr) continue;
      bool seen = false;
      for (const char* earlier : printed) seen = seen || std::strcmp(earlier, type) == 0;
      if (seen) continue;
      std::printf("%s\n", type);
      printed.push_back(type);
    }
  }
  return printed.empty() ? 1 : 0;
}
