#include "platform/host_names.h"

#include <cstring>
#include <string>

#include "kernel/path_resolve.h"
#include "platform/kernel.h"

USHORT PlatformQueryHostNames(PSZ path, CHAR* out, USHORT size) {
  kernel::ResolvedPath resolved;
  if (const USHORT rc = kernel::ResolvePath(path, &resolved); rc != NO_ERROR) return rc;
  const bool onDrive = resolved.drive != 0;
  const char separator = onDrive ? '\\' : '/';
  std::string text = onDrive ? std::string(1, static_cast<char>('A' + resolved.drive - 1)) + ":\\" : "/";
  for (size_t i = 0; i < resolved.names.size(); ++i) {
    if (i > 0) text += separator;
    text += resolved.names[i];
  }
  if (out == nullptr || text.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return NO_ERROR;
}
