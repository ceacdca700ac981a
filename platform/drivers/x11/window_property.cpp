#include "drivers/x11/window_property.h"

namespace drv {
namespace {

// Longer properties than any the display reads (a desktop's work areas, a
// window's states) are cut here.
constexpr long kMostLongs = 4096;

// The property's data when it has the format asked for; count items.
template <typename Item>
std::vector<Item> Read(Display* display, Window window, Atom property, Atom type, int wantedFormat) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> values;
  if (XGetWindowProperty(display, window, property, 0, kMostLongs, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == wantedFormat) {
    const auto* items = reinterpret_cast<const Item*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace

// Xlib hands 32-bit items over as longs.
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  return Read<unsigned long>(display, window, property, type, 32);
}

std::string ReadBytes(Display* display, Window window, Atom property, Atom type) {
  const std::vector<char> bytes = Read<char>(display, window, property, type, 8);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace drv
