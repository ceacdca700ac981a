// WinLoadString: a string resource of the program into a caller's buffer.
#include <cstring>

#include "platform/win.h"
#include "services/resources.h"

SHORT WinLoadString(HAB, HMODULE hmod, USHORT id, SHORT cchMax, PCHAR pchBuffer) {
  if (!pchBuffer || cchMax <= 0) return 0;
  pchBuffer[0] = '\0';
  const res::Resource* r = hmod == 0 ? res::Find(res::String, id) : nullptr;
  if (!r) return 0;
  const char* text = reinterpret_cast<const char*>(r->data);
  // The scan is bounded by the resource's size, so text without a zero byte is not read past its
  // end.
  size_t length = strnlen(text, r->size);
  // One byte is kept for the terminator: with cchMax 4, "hello" becomes "hel" and 3 is returned.
  if (length > static_cast<size_t>(cchMax - 1)) length = static_cast<size_t>(cchMax - 1);
  std::memcpy(pchBuffer, text, length);
  pchBuffer[length] = '\0';
  return static_cast<SHORT>(length);
}
