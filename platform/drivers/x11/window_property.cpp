#include "drivers/x11/window_property.h"

#include <X11/Xlib-xcb.h>

#include <cstdlib>

namespace drv {
namespace {

// Longer properties than any the display reads (a desktop's work areas, a
// window's states) are cut here.
constexpr long kMostLongs = 4096;

}  // namespace

std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  return TakeLongs(display, AskLongs(display, window, property, type));
}

xcb_get_property_cookie_t AskLongs(Display* display, Window window, Atom property, Atom type) {
  return xcb_get_property(XGetXCBConnection(display), 0, static_cast<xcb_window_t>(window),
                          static_cast<xcb_atom_t>(property), static_cast<xcb_atom_t>(type), 0, kMostLongs);
}

// A window gone meanwhile reads as one without the property; its error is
// the caller's answer, not the connection's.
std::vector<unsigned long> TakeLongs(Display* display, xcb_get_property_cookie_t asked) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(XGetXCBConnection(display), asked, &error);
  std::free(error);
  std::vector<unsigned long> values;
  if (reply != nullptr && reply->format == 32) {
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(items, items + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

std::string ReadBytes(Display* display, Window window, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string bytes;
  if (XGetWindowProperty(display, window, property, 0, kMostLongs, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 8)
    bytes.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) XFree(data);
  return bytes;
}

}  // namespace drv
