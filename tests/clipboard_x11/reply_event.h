// The answer to a selection request, for the tests' own X clients: refused
// (property None) until the caller names the property it wrote.
#pragma once

#include <X11/Xlib.h>

inline XSelectionEvent ReplyTo(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  return reply;
}
