/*
 * Turns requests about a window into X client messages sent to the root window. Each public method
 * only chooses the message type and the five data values, and Send builds and sends the event.
 * Nothing here waits for an answer or looks at the result of XSendEvent, so a caller cannot tell
 * from the return that a request was carried out.
 */
#include "drivers/x11/manager_requests.h"

namespace drv {
namespace {

constexpr long kNormalProgram = 1;
constexpr long kStateRemove = 0, kStateAdd = 1;
// Window managers select SubstructureRedirect on the root, so an event sent with this mask reaches
// them.
constexpr long kRootMessageMask = SubstructureRedirectMask | SubstructureNotifyMask;

}  // namespace

ManagerRequests::ManagerRequests(Display* display, const Atoms& atoms)
    : display_(display), root_(DefaultRootWindow(display)), atoms_(atoms) {}

void ManagerRequests::SetState(Window window, bool add, Atom state, Atom second) {
  Send(window, atoms_.netWmState, add ? kStateAdd : kStateRemove, static_cast<long>(state),
       static_cast<long>(second), kNormalProgram);
}

void ManagerRequests::MoveResize(Window window, int rootX, int rootY, long direction) {
  Send(window, atoms_.netWmMoveresize, rootX, rootY, direction, Button1, kNormalProgram);
}

void ManagerRequests::FullScreenMonitor(Window window, long monitor) {
  Send(window, atoms_.netWmFullscreenMonitors, monitor, monitor, monitor, monitor, kNormalProgram);
}

void ManagerRequests::Activate(Window window, Time time) {
  Send(window, atoms_.netActiveWindow, kNormalProgram, static_cast<long>(time));
}

// The ping goes back to the root as it came.
void ManagerRequests::Pong(const XClientMessageEvent& ping) {
  const long* l = ping.data.l;
  Send(root_, ping.message_type, l[0], l[1], l[2], l[3], l[4]);
}

void ManagerRequests::Send(Window window, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = type;
  // Format 32 means the data is passed as C longs, even where a long has 64 bits; the server
  // carries 32 bits of each.
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display_, root_, False, kRootMessageMask, &e);
}

}  // namespace drv
