// The holder is a fork of the program, detached (a new session, its parent
// gone at once, so nothing waits for it) with only its own X connection and
// the bitmap's pels, which the fork shares with the program until either
// writes them. Each value is encoded when first asked for (selection
// encodings); values larger than a request takes go by INCR.
#include "drivers/x11/selection/selection_holder.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "drivers/x11/selection/selection_encodings.h"
#include "drivers/x11/selection/selection_link.h"
#include "graphics/objects.h"

namespace xsel {
namespace {

constexpr int kReadyFd = 3;
constexpr auto kReadyWait = std::chrono::seconds(3);
// An INCR transfer whose requestor has taken no piece for this long is
// dropped.
constexpr auto kStalledTransfer = std::chrono::seconds(5);
// The value made last is kept for the next request until nothing was sent
// for this long; from then on (a clipboard manager that fetched the copy and
// did not take the selection over, or pastes far apart) each value is made
// for its request and dropped after it, and the holder holds the bitmap
// alone.
constexpr auto kKeepValues = std::chrono::seconds(3);

struct ReadyMessage {
  unsigned long window;
  unsigned long time;
};

struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  Value value;
  size_t sent;
  Clock::time_point last;
};

class Holder {
 public:
  Holder(Link& link, HAB hab, HBITMAP hbm, Time owned) : link_(link), encodings_(hab, hbm), owned_(owned) {}

  // Serves until the selection is lost and no transfer is left.
  void Serve() {
    while (!lost_ || !transfers_.empty()) {
      link_.WaitFor([this](XEvent& e) { return Take(e); }, Clock::now() + std::chrono::seconds(1));
      const Clock::time_point now = Clock::now();
      std::erase_if(transfers_, [now](const Transfer& t) { return now - t.last > kStalledTransfer; });
      if (lastSent_ && transfers_.empty() && now - *lastSent_ >= kKeepValues) encodings_.KeepNone();
    }
  }

  // A clipboard manager, where one runs, is asked to save the picture; it
  // then takes the selection over and this holder ends.
  void AskManagerToSave() {
    Display* d = link_.display();
    const SelectionAtoms& a = link_.atoms();
    if (XGetSelectionOwner(d, a.clipboardManager) == None) return;
    std::vector<Atom> saved;
    for (int rank = 1; rank <= kSelectionTargetCount; ++rank) {
      for (int i = 0; i < kSelectionTargetCount; ++i) {
        if (kSelectionTargets[i].saved && kSelectionTargets[i].importRank == rank) saved.push_back(a.target[i]);
      }
    }
    XChangeProperty(d, link_.window(), a.transfer, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(saved.data()), static_cast<int>(saved.size()));
    XConvertSelection(d, a.clipboardManager, a.saveTargets, a.transfer, link_.window(), owned_);
    XFlush(d);
  }

 private:
  // True when the loop's condition may have changed.
  bool Take(XEvent& e) {
    switch (e.type) {
      case SelectionRequest:
        Answer(e.xselectionrequest);
        return false;
      case SelectionClear:
        if (e.xselectionclear.selection != link_.atoms().clipboard) return false;
        lost_ = true;
        return true;
      case PropertyNotify:
        return e.xproperty.state == PropertyDelete && NextPiece(e.xproperty.window, e.xproperty.atom);
      default:
        return false;
    }
  }

  Value ValueOf(Atom target) {
    const SelectionTarget* row = link_.atoms().RowOf(target);
    return row && row->offered ? encodings_.Get(row->encoding) : nullptr;
  }

  // Writes the target's value to the requestor's property; false when it
  // is not one offered.
  bool Convert(Window requestor, Atom target, Atom property) {
    Display* d = link_.display();
    const SelectionAtoms& a = link_.atoms();
    if (target == a.targets) {
      std::vector<Atom> offered{a.targets, a.timestamp};
      for (int i = 0; i < kSelectionTargetCount; ++i) {
        if (kSelectionTargets[i].offered) offered.push_back(a.target[i]);
      }
      XChangeProperty(d, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered.data()), static_cast<int>(offered.size()));
      return true;
    }
    if (target == a.timestamp) {
      long time = static_cast<long>(owned_);
      XChangeProperty(d, requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&time), 1);
      return true;
    }
    const Value value = ValueOf(target);
    if (!value) return false;
    if (value->size() <= link_.LargestChunk()) {
      XChangeProperty(d, requestor, property, target, 8, PropModeReplace, value->data(),
                      static_cast<int>(value->size()));
      lastSent_ = Clock::now();
      return true;
    }
    XSelectInput(d, requestor, PropertyChangeMask);
    long size = static_cast<long>(value->size());
    XChangeProperty(d, requestor, property, a.incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
    transfers_.push_back(Transfer{requestor, property, target, value, 0, Clock::now()});
    return true;
  }

  void Answer(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = r.display;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    // Obsolete requestors name no property: the target stands for it.
    const Atom property = r.property == None ? r.target : r.property;
    const bool ours = r.selection == link_.atoms().clipboard && !lost_ &&
                      (r.time == CurrentTime || r.time >= owned_);
    if (ours && Convert(r.requestor, r.target, property)) reply.property = property;
    XSendEvent(link_.display(), r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(link_.display());
  }

  // The requestor took a piece: the next one, or the empty one that ends.
  bool NextPiece(Window requestor, Atom property) {
    auto t = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& x) {
      return x.requestor == requestor && x.property == property;
    });
    if (t == transfers_.end()) return false;
    const size_t piece = std::min(link_.LargestChunk(), t->value->size() - t->sent);
    XChangeProperty(link_.display(), requestor, property, t->type, 8, PropModeReplace, t->value->data() + t->sent,
                    static_cast<int>(piece));
    XFlush(link_.display());
    t->sent += piece;
    t->last = Clock::now();
    if (piece > 0) return false;
    transfers_.erase(t);
    lastSent_ = Clock::now();
    return true;
  }

  Link& link_;
  Encodings encodings_;
  Time owned_;
  bool lost_ = false;
  std::optional<Clock::time_point> lastSent_;  // the end of the last transfer of a value
  std::vector<Transfer> transfers_;
};

int EndQuietly(Display*) { _exit(0); }

// Only the pipe to the program stays open (as kReadyFd); standard streams
// lead nowhere, so that nobody waits for the holder's end of a pipe.
void Detach(int readyFd) {
  const int nowhere = open("/dev/null", O_RDWR);
  if (nowhere >= 0) {
    for (int fd = 0; fd < 3; ++fd) dup2(nowhere, fd);
  }
  dup2(readyFd, kReadyFd);
  close_range(kReadyFd + 1, ~0u, 0);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);
}

[[noreturn]] void RunHolder(HAB hab, HBITMAP hbm, int readyFd) {
  Detach(readyFd);
  XSetIOErrorHandler(EndQuietly);
  // The holder keeps the bitmap it serves and nothing else of the program's
  // pictures; its values are mapped and unmapped whole.
  gfx::Bitmaps().KeepOnly(hbm);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  Link link;
  if (!link.Open()) _exit(1);
  Display* d = link.display();
  const Time owned = link.ServerTime();
  XSetSelectionOwner(d, link.atoms().clipboard, link.window(), owned);
  if (owned == CurrentTime || XGetSelectionOwner(d, link.atoms().clipboard) != link.window()) _exit(1);
  const ReadyMessage ready{link.window(), owned};
  if (write(kReadyFd, &ready, sizeof ready) != sizeof ready) _exit(1);
  close(kReadyFd);
  Holder holder(link, hab, hbm, owned);
  holder.AskManagerToSave();
  holder.Serve();
  _exit(0);
}

bool ReadReady(int fd, ReadyMessage* ready) {
  pollfd readable{fd, POLLIN, 0};
  const int ms = static_cast<int>(std::chrono::milliseconds(kReadyWait).count());
  return poll(&readable, 1, ms) == 1 && read(fd, ready, sizeof *ready) == sizeof *ready;
}

}  // namespace

bool StartHolder(HAB hab, HBITMAP hbm, Window* owner, Time* time) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);
  const pid_t first = fork();
  if (first == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    close(ready[0]);
    RunHolder(hab, hbm, ready[1]);
  }
  close(ready[1]);
  ReadyMessage message{};
  bool started = false;
  if (first > 0) {
    waitpid(first, nullptr, 0);
    started = ReadReady(ready[0], &message);
  }
  close(ready[0]);
  if (!started) return false;
  *owner = message.window;
  *time = message.time;
  return true;
}

}  // namespace xsel
