// The ping a window manager sends to learn whether a client still serves
// its windows: WM_PROTOCOLS with _NET_WM_PING, answered by the client with
// the same message sent to the root window.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace testenv {

using PingClock = std::chrono::steady_clock;

// Pings window one ping after another for span and returns the longest any
// answer took (giveUp where one did not come within giveUp).
inline PingClock::duration LongestPingAnswer(Display* display, Window window, PingClock::duration span,
                                             PingClock::duration giveUp) {
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  PingClock::duration longest{};
  const PingClock::time_point end = PingClock::now() + span;
  for (long stamp = 1; PingClock::now() < end; ++stamp) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = static_cast<long>(window);
    const PingClock::time_point sent = PingClock::now();
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    bool answered = false;
    while (!answered && PingClock::now() - sent < giveUp) {
      while (!answered && XPending(display) > 0) {
        XEvent reply;
        XNextEvent(display, &reply);
        answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                   reply.xclient.data.l[0] == static_cast<long>(ping) && reply.xclient.data.l[1] == stamp;
      }
      if (!answered) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 10);
      }
    }
    longest = std::max(longest, answered ? PingClock::now() - sent : giveUp);
    if (!answered) break;
  }
  XSelectInput(display, root, NoEventMask);
  return longest;
}

}  // namespace testenv
