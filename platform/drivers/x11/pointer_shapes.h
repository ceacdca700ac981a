// The system pointers as X cursors, made when first shown and freed with
// the display's connection.
#pragma once

#include <X11/Xlib.h>

#include <map>

#include "platform/types.h"

namespace drv {

class PointerShapes {
 public:
  explicit PointerShapes(Display* display) : display_(display) {}
  ~PointerShapes();
  PointerShapes(const PointerShapes&) = delete;
  PointerShapes& operator=(const PointerShapes&) = delete;

  // The cursor for an SPTR_* value: 0 (no pointer) gives an invisible
  // cursor, a value without a shape of its own the arrow.
  Cursor For(SHORT systemPointer);

 private:
  Cursor Invisible();

  Display* display_;
  std::map<SHORT, Cursor> cursors_;
};

}  // namespace drv
