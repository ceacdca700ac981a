/*
 * Requests to the server go out in batches before their replies are taken, first for the root and
 * then for its children, so the waiting does not grow with the number of windows. The facts read
 * this way hold either the manager's rectangle or a list of struts, and told says which of them
 * counts. The last two functions turn one or the other into a rectangle for a single monitor by
 * arithmetic alone, and give back the monitor itself rather than an empty rectangle.
 */
#include "drivers/x11/work_areas.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/window_property.h"

namespace drv {
namespace {

// Whether [from, to] (last pixel included) meets [start, start + length).
bool Meets(long from, long to, int start, int length) { return from < start + length && to >= start; }

// Negative sizes count as empty too: subtracting edges that do not overlap gives them.
bool Empty(const RootRect& r) { return r.width <= 0 || r.height <= 0; }

// The manager's work area of the current desktop; false, with the whole
// root, where it says none.
bool ManagersWorkArea(Display* display, const std::vector<unsigned long>& areas,
                      const std::vector<unsigned long>& current, RootRect* area) {
  const int screen = DefaultScreen(display);
  *area = RootRect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  // The property holds four values (x, y, width, height) for each desktop. Desktop 2 starts at
  // index 8 and needs at least 12 values; an unset current desktop reads as desktop 0.
  const size_t desktop = current.empty() ? 0 : current[0];
  if (areas.size() < 4 * (desktop + 1)) return false;
  const unsigned long* a = areas.data() + 4 * desktop;
  // A zero size counts as not told, so area keeps the whole root set above.
  if (a[2] == 0 || a[3] == 0) return false;
  *area = RootRect{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
  return true;
}

// The root's children, bottom first.
std::vector<Window> Children(xcb_connection_t* connection, xcb_query_tree_cookie_t asked) {
  xcb_generic_error_t* error = nullptr;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, asked, &error);
  std::free(error);
  std::vector<Window> children;
  if (tree != nullptr) {
    // The ids lie inside the reply, so they are copied out before it is freed. A failed request
    // leaves tree null and the list empty.
    const xcb_window_t* windows = xcb_query_tree_children(tree);
    children.assign(windows, windows + xcb_query_tree_children_length(tree));
  }
  std::free(tree);
  return children;
}

// A window's struts: _NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT over the
// whole of each edge; false where it has neither.
bool StrutOf(std::vector<unsigned long> v, const std::vector<unsigned long>& whole, Strut* strut) {
  if (v.size() < 12) {
    if (whole.size() < 4) return false;
    v.assign(whole.begin(), whole.begin() + 4);
    // The short form has no stretches, so each edge gets 0 to 2^30, more than any root's length. A
    // whole of {0, 0, 30, 0} thus becomes a top strut of 30 over the full width.
    v.insert(v.end(), {0, 1L << 30, 0, 1L << 30, 0, 1L << 30, 0, 1L << 30});
  }
  const auto n = [&](int k) { return static_cast<long>(v[k]); };
  *strut = Strut{n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10), n(11)};
  return true;
}

}  // namespace

WorkAreaFacts ReadWorkAreaFacts(Display* display, const Atoms& atoms, std::vector<Window>* watched) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const Window root = DefaultRootWindow(display);
  const xcb_get_property_cookie_t areasAsked = AskLongs(display, root, atoms.netWorkarea, XA_CARDINAL);
  const xcb_get_property_cookie_t currentAsked = AskLongs(display, root, atoms.netCurrentDesktop, XA_CARDINAL);
  const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(connection, static_cast<xcb_window_t>(root));
  WorkAreaFacts facts;
  const std::vector<unsigned long> areas = TakeLongs(display, areasAsked);
  facts.told = ManagersWorkArea(display, areas, TakeLongs(display, currentAsked), &facts.managers);
  const std::vector<Window> children = Children(connection, treeAsked);
  // The tree reply is taken before this return although its list is not needed here, so no reply
  // is left waiting on the connection.
  if (facts.told && watched == nullptr) return facts;

  struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t partial, whole;
  };
  std::vector<Asked> asked;
  for (const Window child : children) {
    Asked a{xcb_get_window_attributes(connection, static_cast<xcb_window_t>(child)), {}, {}};
    // The second loop tests the same condition, so every property asked here is also taken there.
    if (!facts.told) {
      a.partial = AskLongs(display, child, atoms.netWmStrutPartial, XA_CARDINAL);
      a.whole = AskLongs(display, child, atoms.netWmStrut, XA_CARDINAL);
    }
    asked.push_back(a);
  }
  for (size_t i = 0; i < children.size(); ++i) {
    xcb_generic_error_t* error = nullptr;
    // A child destroyed since the tree was read gives null attributes. Its properties are still
    // taken below, but it adds neither a strut nor a watched window.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, asked[i].attributes, &error);
    std::free(error);
    if (!facts.told) {
      std::vector<unsigned long> partial = TakeLongs(display, asked[i].partial);
      const std::vector<unsigned long> whole = TakeLongs(display, asked[i].whole);
      Strut strut;
      if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
          StrutOf(std::move(partial), whole, &strut))
        facts.struts.push_back(strut);
    }
    if (watched != nullptr && attributes != nullptr && !attributes->override_redirect) watched->push_back(children[i]);
    std::free(attributes);
  }
  return facts;
}

RootRect MonitorLessStruts(const RootRect& monitor, const std::vector<Strut>& struts, int rootWidth, int rootHeight) {
  int left = monitor.x, top = monitor.y;
  int right = monitor.x + monitor.width, bottom = monitor.y + monitor.height;
  for (const Strut& s : struts) {
    // Struts are measured from the root's edge, not the monitor's. On a 3840 wide root, a left
    // strut of 48 does not reach a monitor starting at x 1920, while a right strut of 60 cuts that
    // monitor's right edge to 3780. Struts on the same edge do not add up: the deepest one wins.
    if (s.left > monitor.x && Meets(s.leftFrom, s.leftTo, monitor.y, monitor.height))
      left = std::max<int>(left, static_cast<int>(s.left));
    if (rootWidth - s.right < monitor.x + monitor.width && Meets(s.rightFrom, s.rightTo, monitor.y, monitor.height))
      right = std::min<int>(right, static_cast<int>(rootWidth - s.right));
    if (s.top > monitor.y && Meets(s.topFrom, s.topTo, monitor.x, monitor.width))
      top = std::max<int>(top, static_cast<int>(s.top));
    // With a root 1440 high, a bottom strut of 40 starts at 1400 and leaves a monitor ending at
    // 1080 whole.
    if (rootHeight - s.bottom < monitor.y + monitor.height && Meets(s.bottomFrom, s.bottomTo, monitor.x, monitor.width))
      bottom = std::min<int>(bottom, static_cast<int>(rootHeight - s.bottom));
  }
  const RootRect work{left, top, right - left, bottom - top};
  return Empty(work) ? monitor : work;
}

RootRect OnMonitor(const RootRect& monitor, const RootRect& area) {
  // The overlap runs from the larger start to the smaller end. A monitor ending at x 1920 and an
  // area starting there give width 0, which falls back to the monitor.
  const int left = std::max(monitor.x, area.x), top = std::max(monitor.y, area.y);
  const int right = std::min(monitor.x + monitor.width, area.x + area.width);
  const int bottom = std::min(monitor.y + monitor.height, area.y + area.height);
  const RootRect part{left, top, right - left, bottom - top};
  return Empty(part) ? monitor : part;
}

}  // namespace drv
