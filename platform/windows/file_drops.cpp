/*
 * Keeps the file names of recent drops and posts the client a message with the file count and the
 * drop's serial. The program then fetches each name by that serial and an index.
 */
#include "windows/file_drops.h"

#include <cstring>
#include <deque>

#include "platform/kernel.h"
#include "windows/core_state.h"
#include "windows/window_tree.h"

namespace win {
namespace {

constexpr size_t kDropsKept = 8;

struct Drop {
  ULONG serial = 0;
  std::vector<std::string> files;
};

std::deque<Drop>& Drops() {
  static std::deque<Drop> drops;
  return drops;
}

}  // namespace

void TakeDrop(HWND frame, const std::vector<std::string>& files) {
  const Window* f = Find(frame);
  if (f == nullptr || files.empty() || Find(f->client) == nullptr) return;
  static ULONG serial = 0;
  std::deque<Drop>& drops = Drops();
  // Serials start at 1. The ninth drop pushes out the first, whose serial then gives
  // ERROR_FILE_NOT_FOUND.
  drops.push_back(Drop{++serial, files});
  if (drops.size() > kDropsKept) drops.pop_front();
  const USHORT count = static_cast<USHORT>(std::min<size_t>(files.size(), 0xFFFF));
  WinPostMsg(f->client, DM_DROPFILES, MPFROMSHORT(count), static_cast<MPARAM>(serial));
}

}  // namespace win

USHORT PlatformQueryDropFile(ULONG drop, USHORT index, CHAR* out, USHORT size) {
  for (const win::Drop& d : win::Drops()) {
    if (d.serial != drop) continue;
    if (index >= d.files.size()) return ERROR_FILE_NOT_FOUND;
    const std::string& file = d.files[index];
    // The size must include the closing zero: a name of 12 characters needs 13 bytes.
    if (out == nullptr || file.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(out, file.c_str(), file.size() + 1);
    return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}
