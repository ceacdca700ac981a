#include "drivers/x11/xdnd_target.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "drivers/x11/uri_list.h"

namespace drv {
namespace {

constexpr long kVersion = 5;
constexpr long kOldestVersion = 3;
// The source waits for our answers: the list must come well within that.
constexpr auto kFetchLimit = std::chrono::milliseconds(1500);
constexpr long kLargestList = 1 << 20;  // bytes
constexpr size_t kMostFiles = 1024;

struct DropAtoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionCopy, uriList, transfer;
};

const DropAtoms& AtomsOf(Display* display) {
  static Display* owner = nullptr;
  static DropAtoms atoms{};
  if (owner != display) {
    const char* names[] = {"XdndAware", "XdndEnter",     "XdndPosition", "XdndStatus",
                           "XdndLeave", "XdndDrop",      "XdndFinished", "XdndSelection",
                           "XdndTypeList", "XdndActionCopy", "text/uri-list", "PM_DROPPED_FILES"};
    Atom values[12];
    XInternAtoms(display, const_cast<char**>(names), 12, False, values);
    atoms = DropAtoms{values[0], values[1], values[2], values[3], values[4],  values[5],
                      values[6], values[7], values[8], values[9], values[10], values[11]};
    owner = display;
  }
  return atoms;
}

// The drag over one of our windows, from XdndEnter to its drop or leave.
struct Drag {
  Window source = 0;
  Window target = 0;
  long version = 0;
  bool offersUris = false;
  bool fetched = false;
  std::vector<std::string> files;  // the local regular files of its list
};
Drag drag;

bool HasUriList(Display* display, const DropAtoms& atoms, const XClientMessageEvent& enter) {
  if ((enter.data.l[1] & 1) == 0) {
    for (int i = 2; i < 5; ++i)
      if (static_cast<Atom>(enter.data.l[i]) == atoms.uriList) return true;
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, static_cast<Window>(enter.data.l[0]), atoms.typeList, 0, 1024, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const Atom* types = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = types[i] == atoms.uriList;
  }
  if (data != nullptr) XFree(data);
  return found;
}

// Waits for the source's answer to our request, at most kFetchLimit; other
// events stay queued for the driver, answers to earlier requests (of a
// source that went away in the middle) are passed over.
bool AwaitSelection(Display* display, const DropAtoms& atoms, Window window, XEvent* answer) {
  const auto end = std::chrono::steady_clock::now() + kFetchLimit;
  for (;;) {
    while (XCheckTypedWindowEvent(display, window, SelectionNotify, answer)) {
      const XSelectionEvent& notice = answer->xselection;
      if (notice.selection == atoms.selection && notice.target == atoms.uriList &&
          (notice.property == None || notice.property == atoms.transfer))
        return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    XEventsQueued(display, QueuedAfterReading);
  }
}

std::string HostName() {
  char host[256] = {};
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// The list of the drag's source, its local regular files kept; false when
// the source did not answer at all.
bool FetchFiles(Display* display, const DropAtoms& atoms, Time time) {
  drag.fetched = true;
  XEvent stale;
  XSync(display, False);
  while (XCheckTypedWindowEvent(display, drag.target, SelectionNotify, &stale)) {
  }
  XDeleteProperty(display, drag.target, atoms.transfer);
  XConvertSelection(display, atoms.selection, atoms.uriList, atoms.transfer, drag.target, time);
  XFlush(display);
  XEvent answer;
  if (!AwaitSelection(display, atoms, drag.target, &answer)) return false;
  if (answer.xselection.property == None) return true;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, drag.target, atoms.transfer, 0, kLargestList / 4, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8 && after == 0) {
    const std::string list(reinterpret_cast<const char*>(data), count);
    for (const std::string& path : LocalFilesOfUriList(list, HostName(), kMostFiles)) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) drag.files.push_back(path);
    }
  }
  if (data != nullptr) XFree(data);
  return true;
}

void Send(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = display;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  const long values[5] = {l0, l1, l2, l3, l4};
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = values[i];
  XSendEvent(display, to, False, NoEventMask, &e);
  XFlush(display);
}

}  // namespace

void AcceptDrops(Display* display, Window window) {
  const Atom version = kVersion;
  XChangeProperty(display, window, AtomsOf(display).aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
}

bool HandleDropMessage(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  const DropAtoms& atoms = AtomsOf(x.d);
  const XClientMessageEvent& m = e.xclient;
  const Atom type = m.message_type;
  if (type != atoms.enter && type != atoms.position && type != atoms.leave && type != atoms.drop) return false;
  if (f == nullptr || m.format != 32) return true;
  const auto source = static_cast<Window>(m.data.l[0]);
  if (type == atoms.enter) {
    drag = Drag{};
    drag.version = std::min<long>((m.data.l[1] >> 24) & 0xFF, kVersion);
    if (drag.version < kOldestVersion) return true;
    drag.source = source;
    drag.target = f->window;
    drag.offersUris = HasUriList(x.d, atoms, m);
    return true;
  }
  if (source != drag.source || f->window != drag.target) return true;  // not the drag we know
  if (type == atoms.position && drag.offersUris && !drag.fetched &&
      !FetchFiles(x.d, atoms, static_cast<Time>(m.data.l[3]))) {
    // No answer: the source is gone or hung. It gets no status either: its
    // window's id may already be another program's, a new source's whose
    // own drag comes next.
    drag = Drag{};
    return true;
  }
  const bool accept = !drag.files.empty();
  if (type == atoms.position) {
    Send(x.d, source, atoms.status, static_cast<long>(f->window), accept ? 1 : 0, 0, 0,
         accept ? static_cast<long>(atoms.actionCopy) : 0);
  } else if (type == atoms.drop) {
    if (accept) {
      InputEvent dropped;
      dropped.type = EventType::FilesDropped;
      dropped.window = f->frame;
      dropped.files = drag.files;
      x.pending.push_back(dropped);
    }
    Send(x.d, source, atoms.finished, static_cast<long>(f->window), accept ? 1 : 0,
         accept ? static_cast<long>(atoms.actionCopy) : 0, 0, 0);
    drag = Drag{};
  } else {
    drag = Drag{};  // XdndLeave
  }
  return true;
}

}  // namespace drv
