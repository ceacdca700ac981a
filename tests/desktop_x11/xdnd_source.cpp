// A small XDND source for the tests, as a file manager drags files: it owns
// XdndSelection, enters the target window with one type, moves over its
// middle, and drops when the target accepts (else leaves), serving the
// list whenever the target asks for it. Prints "accepted" or "refused"
// (the target's XdndStatus), then "finished N" (XdndFinished, N 1 when the
// target took the drop), or "timeout".
//
//   xdnd_source WINDOW drop|vanish TYPE LIST
//
// vanish: the source ends right after its first XdndPosition, before it
// answers anything, as a program that crashes mid-drag.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Display* display = nullptr;
Window source = 0;
Window target = 0;

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

void Send(const char* type, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = Intern(type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &e);
  XFlush(display);
}

void Answer(const XSelectionRequestEvent& request, Atom type, const std::string& list) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  if (request.target == type) {
    XChangeProperty(display, request.requestor, request.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    reply.xselection.property = request.property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: xdnd_source WINDOW drop|vanish TYPE LIST\n");
    return 2;
  }
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  target = std::strtoul(argv[1], nullptr, 0);
  const bool vanish = std::strcmp(argv[2], "vanish") == 0;
  const Atom type = Intern(argv[3]);
  const std::string list = argv[4];
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, Intern("XdndSelection"), source, CurrentTime);

  XWindowAttributes attributes{};
  XGetWindowAttributes(display, target, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                        &y, &child);
  Send("XdndEnter", 5L << 24, static_cast<long>(type), 0, 0);
  Send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(Intern("XdndActionCopy")));
  if (vanish) {
    XCloseDisplay(display);
    std::puts("vanished");
    return 0;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == SelectionRequest) {
      Answer(e.xselectionrequest, type, list);
    } else if (e.type == ClientMessage && e.xclient.message_type == Intern("XdndStatus")) {
      const bool accepted = (e.xclient.data.l[1] & 1) != 0;
      std::puts(accepted ? "accepted" : "refused");
      std::fflush(stdout);
      if (!accepted) {
        Send("XdndLeave", 0, 0, 0, 0);
        return 0;
      }
      Send("XdndDrop", 0, CurrentTime, 0, 0);
    } else if (e.type == ClientMessage && e.xclient.message_type == Intern("XdndFinished")) {
      std::printf("finished %ld\n", e.xclient.data.l[1] & 1);
      return 0;
    }
  }
  std::puts("timeout");
  return 1;
}
