// A clipboard manager as small as the tests need: it owns CLIPBOARD_MANAGER;
// asked to save (SAVE_TARGETS), it takes image/png from the clipboard's
// owner, answers, takes the CLIPBOARD selection over and serves that PNG.
// Prints "ready PID" once it runs and "saved BYTES" after each hand-over.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "reply_event.h"

namespace {

Display* d;
Window w;

// The value of the clipboard's target in one property (no INCR).
std::vector<unsigned char> Take(Atom clipboard, Atom target, Atom property) {
  XConvertSelection(d, clipboard, target, property, w, CurrentTime);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != SelectionNotify || e.xselection.requestor != w) continue;
    std::vector<unsigned char> value;
    if (e.xselection.property == None) return value;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data && format == 8) value.assign(data, data + items);
    if (data) XFree(data);
    return value;
  }
}

}  // namespace

int main() {
  d = XOpenDisplay(nullptr);
  if (!d) return 1;
  w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom saveTargets = XInternAtom(d, "SAVE_TARGETS", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom png = XInternAtom(d, "image/png", False);
  const Atom property = XInternAtom(d, "SAVED", False);
  XSetSelectionOwner(d, manager, w, CurrentTime);
  if (XGetSelectionOwner(d, manager) != w) return 1;
  std::printf("ready %d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  std::vector<unsigned char> saved;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent r = e.xselectionrequest;
    XSelectionEvent reply = ReplyTo(r);
    if (r.selection == manager && r.target == saveTargets) {
      saved = Take(clipboard, png, property);
      XSetSelectionOwner(d, clipboard, w, CurrentTime);
      reply.property = r.property;
      std::printf("saved %zu\n", saved.size());
      std::fflush(stdout);
    } else if (r.selection == clipboard && r.target == targets) {
      Atom offered[] = {targets, png};
      XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 2);
      reply.property = r.property;
    } else if (r.selection == clipboard && r.target == png && !saved.empty()) {
      XChangeProperty(d, r.requestor, r.property, png, 8, PropModeReplace, saved.data(),
                      static_cast<int>(saved.size()));
      reply.property = r.property;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
  }
}
