#include "drivers/x11/selection/selection_fetch.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace xsel {
namespace {

// Reads and deletes our transfer property, appending its bytes to *value.
// False when it is missing or makes the value larger than largest.
bool TakeProperty(Link& link, size_t largest, std::vector<unsigned char>* value, Atom* type, size_t* taken) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const long words = static_cast<long>(std::min<size_t>(largest / 4 + 1, 0x7FFFFFFF));
  if (XGetWindowProperty(link.display(), link.window(), link.atoms().transfer, 0, words, True,
                         AnyPropertyType, &actualType, &format, &items, &after, &data) != Success)
    return false;
  const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  bool fits = actualType != None && after == 0 && unit != 0 && items <= (largest - value->size()) / unit;
  if (fits) {
    // 32-bit items arrive as longs; only INCR's size is read from them.
    value->insert(value->end(), data, data + items * unit);
    *type = actualType;
    *taken = items;
  }
  if (data) XFree(data);
  return fits;
}

}  // namespace

bool FetchTarget(Link& link, Atom target, Time time, const FetchLimits& limits,
                 const std::function<void(XEvent&)>& other, std::vector<unsigned char>* value, Atom* type) {
  Display* d = link.display();
  const SelectionAtoms& a = link.atoms();
  value->clear();
  XDeleteProperty(d, link.window(), a.transfer);
  XConvertSelection(d, a.clipboard, target, a.transfer, link.window(), time);
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + limits.whole;
  bool refused = false;
  auto notified = [&](XEvent& e) {
    if (e.type == SelectionNotify && e.xselection.requestor == link.window() && e.xselection.selection == a.clipboard) {
      refused = e.xselection.property == None;
      return true;
    }
    other(e);
    return false;
  };
  if (!link.WaitFor(notified, std::min(end, start + limits.answer)) || refused) return false;
  size_t items = 0;
  if (!TakeProperty(link, limits.largest, value, type, &items)) return false;
  if (*type != a.incr) return true;

  // INCR: the owner announced a lower bound of the size, then sends the
  // value in pieces, one each time we delete the property, ending with an
  // empty one.
  long announced = 0;
  if (value->size() >= sizeof(long)) std::memcpy(&announced, value->data(), sizeof(long));
  if (announced < 0 || static_cast<unsigned long>(announced) > limits.largest) return false;
  value->clear();
  value->reserve(static_cast<size_t>(announced));
  for (;;) {
    auto piece = [&](XEvent& e) {
      if (e.type == PropertyNotify && e.xproperty.window == link.window() && e.xproperty.atom == a.transfer &&
          e.xproperty.state == PropertyNewValue)
        return true;
      other(e);
      return false;
    };
    if (!link.WaitFor(piece, std::min(end, Clock::now() + limits.answer))) return false;
    Atom pieceType = None;
    if (!TakeProperty(link, limits.largest, value, &pieceType, &items)) return false;
    if (items == 0) break;
    *type = pieceType;
  }
  return true;
}

}  // namespace xsel
