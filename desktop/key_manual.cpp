// key_manual: prints the viewer's key bindings as the list of the manual
// page's KEYS section (roff), grouped by where they work, in the order of
// the key table. The build fills quilvo.1 with it.
#include <cstdio>

#include "key_table.h"

namespace {

void PrintRows(bool (*belongs)(KeyPlace)) {
  for (USHORT i = 0; i < ViewerKeyBindingCount; ++i) {
    const ViewerKeyBinding& row = ViewerKeyBindings[i];
    if (belongs(row.place)) std::printf(".TP\n%s\n%s\n", row.manualKeys, row.manualText);
  }
}

}  // namespace

int main() {
  std::printf(".PP\nIn the picture list:\n");
  PrintRows([](KeyPlace place) { return place == KeyPlace::PictureList; });
  std::printf(".PP\nIn the directory list:\n");
  PrintRows([](KeyPlace place) { return place == KeyPlace::DirectoryList; });
  std::printf(".PP\nIn both:\n");
  PrintRows([](KeyPlace place) { return place == KeyPlace::OwnSize || place == KeyPlace::Anywhere; });
  return ViewerKeyBindingCount == 0 ? 1 : 0;
}
