// The record of every message box shown, newest last, so that tests (and a
// user of the null display, through its one line on the standard error
// stream) can see what a program asked.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace win {

struct MessageBoxRecord {
  HWND parent = 0;
  HWND owner = 0;
  std::string caption;
  std::string text;
  USHORT id = 0;
  USHORT style = 0;
};

// At most the last kMessageBoxLogLimit boxes are kept.
inline constexpr size_t kMessageBoxLogLimit = 64;
const std::vector<MessageBoxRecord>& MessageBoxLog();
void ClearMessageBoxLog();
void RecordMessageBox(const MessageBoxRecord& record);

}  // namespace win
