// Files that settings name (the input script, screenshots): only regular
// files are read or written, opened without blocking, so that a FIFO or a
// device named there can neither stall the program nor feed it without end.
#pragma once

#include <string>

namespace drv {

// Reads the whole file into *text; false with the reason in *reason when it
// is not a regular file, cannot be read or holds more than maxBytes.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* reason);
// Writes bytes as the whole file, creating it; false with the reason when
// the path names something other than a regular file or the write fails.
bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string* reason);
// True when the path names a regular file or nothing yet (a file to be
// written there); else false with the reason.
bool WritablePlace(const std::string& path, std::string* reason);

}  // namespace drv
