// What the tiler asked of the layer, recorded by wrappers around a few
// calls (linked with --wrap): drawing calls made by the program itself (not
// those the layer makes inside them) and the message boxes shown.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace tilertest {

struct MessageBoxShown {
  std::string text;
  std::string caption;
  HWND owner;
  USHORT style;
};

struct CallLog {
  int drawBitmap = 0;  // WinDrawBitmap
  int bitBlt = 0;      // GpiBitBlt
  std::vector<MessageBoxShown> messageBoxes;
};

extern CallLog Calls;
inline void ClearCalls() { Calls = CallLog{}; }

}  // namespace tilertest
