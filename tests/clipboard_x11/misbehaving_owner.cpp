// An X client that owns the CLIPBOARD selection and answers requests for a
// picture wrongly, for the tests of the clipboard's intake:
//   misbehaving_owner silent     offers image/png but never answers for it,
//                                saying "asked" at each request left so
//   misbehaving_owner garbage    answers image/png and image/bmp with noise
//   misbehaving_owner huge       starts an INCR transfer of 4 GB
//   misbehaving_owner truncated  sends the first INCR piece, then nothing
//   misbehaving_owner slow       offers nine picture targets and answers
//                                every request after 0.9 s, refusing each
//                                picture target
// Prints "ready" once it owns the selection and serves until it loses it or
// is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reply_event.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  Atom targets = XInternAtom(d, "TARGETS", False);
  Atom png = XInternAtom(d, "image/png", False);
  Atom bmp = XInternAtom(d, "image/bmp", False);
  Atom incr = XInternAtom(d, "INCR", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::vector<unsigned char> noise(70000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  noise[0] = 'B';  // looks like the start of a BMP to a careless reader
  noise[1] = 'M';
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 0;
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent reply = ReplyTo(r);
    reply.property = r.property;
    if (mode == "slow") {
      usleep(900 * 1000);
      if (r.target == targets) {
        const char* names[] = {"TARGETS", "image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp",
                               "image/jpeg", "image/tiff", "image/gif", "image/webp", "application/x-pm-bitmap"};
        Atom offered[10];
        XInternAtoms(d, const_cast<char**>(names), 10, False, offered);
        XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), 10);
      } else {
        reply.property = None;
      }
    } else if (r.target == targets) {
      Atom offered[] = {targets, png, bmp};
      XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 3);
    } else if (mode == "silent") {
      std::printf("asked\n");
      std::fflush(stdout);
      continue;
    } else if (mode == "garbage") {
      XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace, noise.data(),
                      static_cast<int>(noise.size()));
    } else {
      long size = mode == "huge" ? 0x7FFFFFFFL * 2 : 4 << 20;
      XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      if (mode == "truncated") {
        XSelectInput(d, r.requestor, PropertyChangeMask);
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        // The first piece once the requestor deleted the INCR property, then
        // nothing more.
        for (;;) {
          XEvent p;
          XNextEvent(d, &p);
          if (p.type == PropertyNotify && p.xproperty.window == r.requestor && p.xproperty.state == PropertyDelete) {
            XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace, noise.data(), 4096);
            XFlush(d);
            break;
          }
        }
        continue;
      }
    }
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
  }
}
