#include "drivers/x11/xdnd_target.h"

#include <X11/Xatom.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "drivers/x11/uri_list.h"
#include "drivers/x11/window_property.h"

namespace drv {
namespace {

constexpr long kVersion = 5;
constexpr long kOldestVersion = 3;
constexpr long kLargestList = 1 << 20;  // bytes
constexpr size_t kMostFiles = 1024;

// The drag over one of our windows, from XdndEnter to its drop or leave.
// Its list is asked for once, at the first XdndPosition, into a window of
// our own made for that request alone, so that an answer to an earlier
// drag (of a source that went away) is never taken for this one's; the
// status, or the drop's end, waits for the answer, and the event loop
// never does.
struct Drag {
  Window source = 0;
  Window target = 0;
  HWND frame = 0;
  long version = 0;
  bool offersUris = false;
  Window requestor = 0;  // 0 until the list is asked for
  bool answered = false;
  bool statusOwed = false;  // a position waits for its status
  bool dropped = false;     // the drop came before the answer
  std::vector<std::string> files;  // the local regular files of its list
};
Drag drag;

void Forget(Display* display) {
  if (drag.requestor != 0) XDestroyWindow(display, drag.requestor);
  drag = Drag{};
}

bool HasUriList(Display* display, const Atoms& atoms, const XClientMessageEvent& enter) {
  if ((enter.data.l[1] & 1) == 0) {
    for (int i = 2; i < 5; ++i)
      if (static_cast<Atom>(enter.data.l[i]) == atoms.textUriList) return true;
    return false;
  }
  const std::vector<unsigned long> types =
      ReadLongs(display, static_cast<Window>(enter.data.l[0]), atoms.xdndTypeList, XA_ATOM);
  return std::find(types.begin(), types.end(), atoms.textUriList) != types.end();
}

std::string HostName() {
  char host[256] = {};
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

void RequestFiles(Display* display, const Atoms& atoms, Time time) {
  drag.requestor = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                                 nullptr);
  XConvertSelection(display, atoms.xdndSelection, atoms.textUriList, atoms.droppedFiles, drag.requestor, time);
  XFlush(display);
}

// The answer's list, its local regular files kept.
void TakeAnswer(Display* display, const XSelectionEvent& answer) {
  drag.answered = true;
  if (answer.property == None) return;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, drag.requestor, answer.property, 0, kLargestList / 4, True, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8 && after == 0) {
    const std::string list(reinterpret_cast<const char*>(data), count);
    for (const std::string& path : LocalFilesOfUriList(list, HostName(), kMostFiles)) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) drag.files.push_back(path);
    }
  }
  if (data != nullptr) XFree(data);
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

void SendStatus(Display* display, const Atoms& atoms) {
  const bool accept = !drag.files.empty();
  Send(display, drag.source, atoms.xdndStatus, static_cast<long>(drag.target), accept ? 1 : 0, 0, 0,
       accept ? static_cast<long>(atoms.xdndActionCopy) : 0);
  drag.statusOwed = false;
}

// The drop's end: the files to the core when there are any, XdndFinished
// to the source.
void FinishDrop(X11Display& x, const Atoms& atoms) {
  const bool accept = !drag.files.empty();
  if (accept) {
    InputEvent dropped;
    dropped.type = EventType::FilesDropped;
    dropped.window = drag.frame;
    dropped.files = drag.files;
    x.pending.push_back(dropped);
  }
  Send(x.d, drag.source, atoms.xdndFinished, static_cast<long>(drag.target), accept ? 1 : 0,
       accept ? static_cast<long>(atoms.xdndActionCopy) : 0, 0, 0);
  Forget(x.d);
}

}  // namespace

void AcceptDrops(Display* display, const Atoms& atoms, Window window) {
  const Atom version = kVersion;
  XChangeProperty(display, window, atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
}

bool HandleDropMessage(X11Display& x, const XEvent& e, TopLevelWindow* f) {
  const Atoms& atoms = x.atoms;
  const XClientMessageEvent& m = e.xclient;
  const Atom type = m.message_type;
  if (type != atoms.xdndEnter && type != atoms.xdndPosition && type != atoms.xdndLeave && type != atoms.xdndDrop) return false;
  if (f == nullptr || m.format != 32) return true;
  const auto source = static_cast<Window>(m.data.l[0]);
  if (type == atoms.xdndEnter) {
    Forget(x.d);
    drag.version = std::min<long>((m.data.l[1] >> 24) & 0xFF, kVersion);
    if (drag.version < kOldestVersion) return true;
    drag.source = source;
    drag.target = f->window;
    drag.frame = f->frame;
    drag.offersUris = HasUriList(x.d, atoms, m);
    return true;
  }
  if (source != drag.source || f->window != drag.target) return true;  // not the drag we know
  if (type == atoms.xdndPosition) {
    if (drag.offersUris && drag.requestor == 0) RequestFiles(x.d, atoms, static_cast<Time>(m.data.l[3]));
    drag.statusOwed = true;
    if (!drag.offersUris || drag.answered) SendStatus(x.d, atoms);
  } else if (type == atoms.xdndDrop) {
    drag.dropped = true;
    if (!drag.offersUris || drag.answered) FinishDrop(x, atoms);
  } else {
    Forget(x.d);  // XdndLeave
  }
  return true;
}

void HandleDropAnswer(X11Display& x, const XEvent& e, TopLevelWindow*) {
  const XSelectionEvent& answer = e.xselection;
  if (drag.requestor == 0 || answer.requestor != drag.requestor || drag.answered) return;
  const Atoms& atoms = x.atoms;
  TakeAnswer(x.d, answer);
  if (drag.dropped) {
    FinishDrop(x, atoms);
  } else if (drag.statusOwed) {
    SendStatus(x.d, atoms);
  }
}

}  // namespace drv
