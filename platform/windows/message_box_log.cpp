/*
 * Keeps the message box records in one list for the whole process, dropping the oldest when a new
 * one would exceed the limit.
 */
#include "windows/message_box_log.h"

namespace win {
namespace {

std::vector<MessageBoxRecord>& Log() {
  static std::vector<MessageBoxRecord> log;
  return log;
}

}  // namespace

const std::vector<MessageBoxRecord>& MessageBoxLog() { return Log(); }
void ClearMessageBoxLog() { Log().clear(); }

void RecordMessageBox(const MessageBoxRecord& record) {
  if (Log().size() >= kMessageBoxLogLimit) Log().erase(Log().begin());
  Log().push_back(record);
}

}  // namespace win
