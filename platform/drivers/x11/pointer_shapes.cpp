/*
 * Keeps one X cursor per system pointer value, made on the first request and handed out again from
 * cursors_ afterwards. The destructor frees them through display_, so the connection must still be
 * open when the object is destroyed.
 */
#include "drivers/x11/pointer_shapes.h"

#include <X11/cursorfont.h>

#include "platform/win.h"

namespace drv {

PointerShapes::~PointerShapes() {
  for (const auto& [shape, cursor] : cursors_) XFreeCursor(display_, cursor);
}

Cursor PointerShapes::For(SHORT systemPointer) {
  if (auto it = cursors_.find(systemPointer); it != cursors_.end()) return it->second;
  unsigned glyph = XC_left_ptr;
  switch (systemPointer) {
    case 0:
      return cursors_[0] = Invisible();
    case SPTR_TEXT:
      glyph = XC_xterm;
      break;
    case SPTR_WAIT:
      glyph = XC_watch;
      break;
    case SPTR_SIZE:
      glyph = XC_sizing;
      break;
    case SPTR_MOVE:
      glyph = XC_fleur;
      break;
    case SPTR_ILLEGAL:
      glyph = XC_X_cursor;
      break;
    default:
      break;
  }
  return cursors_[systemPointer] = XCreateFontCursor(display_, glyph);
}

Cursor PointerShapes::Invisible() {
  static const char bits[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display_, DefaultRootWindow(display_), bits, 1, 1);
  XColor black{};
  // The same blank bitmap serves as shape and mask; the clear mask bit leaves the only pixel
  // undrawn, so the colours do not matter.
  Cursor cursor = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display_, blank);
  return cursor;
}

}  // namespace drv
