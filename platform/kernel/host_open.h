// Opening host files the way every platform call does: close-on-exec, never
// blocking, regular files only.
#pragma once

#include <string>

#include "platform/types.h"

namespace kernel {

enum class Missing { Fail, Create };
enum class Existing { Fail, Open, Empty };

struct OpenRequest {
  int access;  // O_RDONLY, O_WRONLY or O_RDWR, optionally O_APPEND
  Missing missing;
  Existing existing;
  int createMode;  // permission bits of a new file
};

// Opens host with O_NONBLOCK so that a FIFO or a device cannot block, refuses
// anything but a regular file, then clears O_NONBLOCK. A file to be emptied
// is truncated only once it is known to be regular. Returns the descriptor,
// or -1 with *rc set; *action is FILE_EXISTED, FILE_CREATED or
// FILE_TRUNCATED.
int OpenRegularFile(const std::string& host, const OpenRequest& request, USHORT* action, USHORT* rc);

}  // namespace kernel
