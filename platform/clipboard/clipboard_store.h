// Where the clipboard's bitmap is kept between processes. The clipboard calls
// keep the rules (sessions, ownership of bitmaps, handle identity) and talk
// to the storage through this one table of operations; the display driver
// names the store (the directory store by default, a display system's
// selection where it has one). Internal to the layer.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace clip {

// Names one stored content: equal identities are the same content, a new
// content never has the identity of one before it.
struct ContentId {
  uint64_t part[5];
  bool operator==(const ContentId&) const = default;
};

enum class ReadResult { Absent, Same, New };

// How long opening the store may wait for another process: a poll (the
// clipboard opened from a timer message) only tries and comes back at the
// next tick; any other opening waits a bounded time.
enum class Wait { Poll, Bounded };

struct Store {
  // Excludes every other process from the store where it needs that; false
  // when the store cannot be had within the wait.
  bool (*lock)(Wait wait);
  void (*unlock)();
  // The stored content. Absent: nothing stored. Same: the content is *known
  // (nothing made). New: *id names the content and *bitmap is a new bitmap
  // of it, or 0 when it holds no picture.
  ReadResult (*readBitmap)(HAB hab, const ContentId* known, ContentId* id, HBITMAP* bitmap);
  // Replaces the stored content with the picture of hbm, which stays the
  // caller's; *id receives the new content's identity.
  bool (*writeBitmap)(HAB hab, HBITMAP hbm, ContentId* id);
  // Removes the stored content; true also when there was none.
  bool (*clear)();
  // The program ends: whatever the store holds open in this process goes.
  void (*release)();
};

// Files in a directory (see CLIPBOARD.md); the store of the null display and
// the one PM_CLIPBOARD chooses on any display.
const Store& DirectoryStore();

}  // namespace clip
