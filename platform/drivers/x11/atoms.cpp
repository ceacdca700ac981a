/*
 * Interns the whole list of names with one request and stores the answers in an Atoms by position.
 * The names here and the fields in atoms.h are thus one table kept in two places: name i must
 * belong to field i, and a new atom goes into both at the same place.
 */
#include "drivers/x11/atoms.h"

#include <array>

namespace drv {

Atoms InternAtoms(Display* display) {
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_STATE",
                         "_NET_WM_PING",
                         "_NET_SUPPORTED",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_WORKAREA",
                         "_NET_CURRENT_DESKTOP",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "_NET_WM_PID",
                         "_NET_WM_ICON",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_FULLSCREEN",
                         "_NET_WM_STATE_HIDDEN",
                         "_NET_WM_STATE_MAXIMIZED_VERT",
                         "_NET_WM_STATE_MAXIMIZED_HORZ",
                         "_NET_WM_STATE_MODAL",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_MOVERESIZE",
                         "_NET_ACTIVE_WINDOW",
                         "_MOTIF_WM_HINTS",
                         "_NET_WM_STRUT",
                         "_NET_WM_STRUT_PARTIAL",
                         "_NET_WM_FULLSCREEN_MONITORS",
                         "XdndAware",
                         "XdndEnter",
                         "XdndPosition",
                         "XdndStatus",
                         "XdndLeave",
                         "XdndDrop",
                         "XdndFinished",
                         "XdndSelection",
                         "XdndTypeList",
                         "XdndActionCopy",
                         "text/uri-list",
                         "PM_DROPPED_FILES"};
  constexpr int kCount = sizeof names / sizeof names[0];
  // Stops the build when a name or a field is added on one side only. It compares counts, not
  // order: swapping two names would still compile and put, say, the XdndEnter atom into
  // xdndPosition.
  static_assert(sizeof(Atoms) == kCount * sizeof(Atom), "one name for each atom");
  std::array<Atom, kCount> atoms{};
  // False makes the server create names it does not know yet, so a name no other client has used
  // still gets an atom.
  XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms.data());
  Atoms result;
  // The struct is filled as if it were an array, which relies on every member being an Atom.
  Atom* fields = reinterpret_cast<Atom*>(&result);
  for (int i = 0; i < kCount; ++i) fields[i] = atoms[i];
  return result;
}

}  // namespace drv
