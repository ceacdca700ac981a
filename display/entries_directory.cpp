// Changing and showing the current drive and directory.
#include <cstring>
#include <vector>

#include "display/entries.h"
#include "platform/kernel.h"

namespace {

// "a" and "A" are both drive 1.
USHORT DriveOfLetter(CHAR letter) {
  return static_cast<USHORT>(letter >= 'a' ? letter - 0x60 : letter - 0x40);
}

constexpr USHORT kTextSize = 66;
constexpr USHORT kPathRoom = kTextSize - 3;  // after "D:\"

// The last names of directory that fit after "D:\...\" in the text, from a
// name boundary.
void ShowTail(const CHAR* directory, CHAR* output) {
  const size_t room = kTextSize - 1 - 7;  // "D:\...\" and the terminating zero
  const CHAR* tail = directory + std::strlen(directory);
  for (const CHAR* p = tail; p > directory; --p)
    if (p[-1] == '\\') {
      if (std::strlen(p) > room) break;
      tail = p;
    }
  std::memcpy(output + 3, "...\\", 4);
  std::strcpy(output + 7, tail);
}

}  // namespace

USHORT ChangeDirectory(PSZ text) {
  CHAR name[64];
  if (text[0] == '[') {
    if (text[1] == '=') return DosSelectDisk(DriveOfLetter(text[2])) == NO_ERROR;
    size_t length = std::strlen(text + 1);
    if (length > 0) --length;  // the closing bracket
    if (length >= sizeof name) return 0;
    std::memcpy(name, text + 1, length);
    name[length] = '\0';
    return DosChDir(name, 0) == NO_ERROR;
  }
  if (text[0] != '\0' && text[1] == ':') {
    USHORT selected = DosSelectDisk(DriveOfLetter(text[0]));
    USHORT changed = DosChDir(text, 0);
    return selected == NO_ERROR && changed == NO_ERROR;
  }
  return 0;
}

// A directory too long for the text shows as "D:\...\" and its last names.
USHORT QueryCurrentDirectory(CHAR* output) {
  USHORT drive = 0;
  USHORT queried = DosQCurDisk(&drive, nullptr);
  output[0] = static_cast<CHAR>('A' + drive - 1);
  output[1] = ':';
  output[2] = '\\';
  output[3] = '\0';
  if (queried != NO_ERROR || drive < 1 || drive > 26) {
    output[0] = '\0';
    return 0;
  }
  USHORT length = kPathRoom;
  USHORT rc = DosQCurDir(0, reinterpret_cast<PBYTE>(output + 3), &length);
  if (rc == NO_ERROR) return 1;
  output[3] = '\0';
  if (rc != ERROR_BUFFER_OVERFLOW) return 0;
  std::vector<CHAR> whole(length);
  if (DosQCurDir(0, reinterpret_cast<PBYTE>(whole.data()), &length) != NO_ERROR) return 0;
  ShowTail(whole.data(), output);
  return 1;
}
