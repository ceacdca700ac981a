// Feeds bytes to the clipboard's intake as another X program would offer
// them: the input is a MIME type, a newline and the value ("image/png\n"
// followed by a PNG file's bytes). The value goes through the decoding the
// selection store uses: the layer's own form through its BMP parser, any
// other type through the readers' decoder and the picture loader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/clipboard_intake.h"
#include "clipboard/offered_pictures.h"

namespace {
HAB anchorBlock = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PM_DISPLAY", "null", 1);
  anchorBlock = WinInitialize(0);
  InstallClipboardDecoder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  const uint8_t* newline = data;
  while (newline < end && *newline != '\n') ++newline;
  if (newline == end) return 0;
  const std::string type(data, newline);
  std::vector<BYTE> value(newline + 1, end);
  if (HBITMAP hbm = clip::DecodeOffered(anchorBlock, type.c_str(), value)) GpiDeleteBitmap(hbm);
  return 0;
}
