// Where the clipboard's bitmap is kept between processes. The clipboard calls
// hold the bitmap as a BMP file image and talk to the storage through this
// one table of operations, so that another store (a display system's
// selection) can take the place of the directory store. Internal to the layer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace clip {

// Names one stored content: equal identities are the same content, a new
// content never has the identity of one before it.
struct ContentId {
  uint64_t part[5];
  bool operator==(const ContentId&) const = default;
};

enum class ReadResult { Absent, Same, New };

struct Store {
  // Excludes every other process from the store; waits a bounded time and
  // returns false when the store cannot be had.
  bool (*lock)();
  void (*unlock)();
  // The stored bitmap image. Absent: nothing stored. Same: the content is
  // *known (image left alone). New: *image and *id hold the content.
  ReadResult (*readBitmap)(const ContentId* known, ContentId* id, std::vector<BYTE>* image);
  // Replaces the stored content; *id receives its identity.
  bool (*writeBitmap)(std::vector<BYTE>& image, ContentId* id);
  // Removes the stored content; true also when there was none.
  bool (*clear)();
};

// The store of the null display: files in a directory (see CLIPBOARD.md).
const Store& DirectoryStore();

}  // namespace clip
