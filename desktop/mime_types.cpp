// mime_types: prints the MIME types of the picture formats the viewer reads,
// one a line, in the order of the readers' format table, each once. The
// build makes the viewer's menu entry, metainfo and manual page from it.
#include <cstdio>

#include "readers/picture_formats.h"

int main() {
  const char* const* types = PictureMimeTypes();
  for (const char* const* type = types; *type != nullptr; ++type) std::printf("%s\n", *type);
  return *types == nullptr ? 1 : 0;
}
