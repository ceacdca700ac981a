#include "drivers/x11/selection/selection_import.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "drivers/x11/selection/selection_fetch.h"

namespace xsel {
namespace {

// The owner's answer to each request, and each INCR piece, within a second;
// TARGETS at most 64 KB, a value at most 256 MB (no picture file the readers
// take is larger); all within what is left of the content's time.
constexpr auto kAnswer = std::chrono::seconds(1);
constexpr size_t kLargestTargets = size_t{64} << 10;
constexpr size_t kLargestValue = size_t{256} << 20;

FetchLimits LimitsUntil(Clock::time_point deadline, size_t largest) {
  const Clock::duration left = std::max(Clock::duration::zero(), deadline - Clock::now());
  return FetchLimits{std::min<Clock::duration>(kAnswer, left), left, largest};
}

void IgnoreEvent(XEvent&) {}

// A press of a key or a button, or a client message (the manager's close
// and ping): what a user waits for an answer to. Other events (exposures,
// the server's answers to drawing) can wait.
Bool IsUserInput(Display*, XEvent* e, XPointer found) {
  if (e->type == KeyPress || e->type == ButtonPress || e->type == ClientMessage) *reinterpret_cast<bool*>(found) = true;
  return False;  // nothing is taken off the queue
}

bool UserInputQueued(Display* program) {
  bool found = false;
  XEvent e;
  XCheckIfEvent(program, &e, IsUserInput, reinterpret_cast<XPointer>(&found));
  return found;
}

}  // namespace

Import::Import(const clip::ContentId& id, Time time, std::vector<WantedTarget> wanted)
    : id_(id),
      ended_(eventfd(0, EFD_CLOEXEC)),
      stop_(eventfd(0, EFD_CLOEXEC)),
      worker_([this, time, wanted = std::move(wanted)] { Run(time, wanted); }) {}

Import::~Import() {
  Finish();
  for (int fd : {ended_, stop_}) {
    if (fd >= 0) close(fd);
  }
}

bool Import::EndsWithin(Clock::duration wait, Display* program) {
  // Without its eventfd the import is waited for whole.
  if (ended_ < 0) {
    Finish();
    return true;
  }
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (Readable(ended_)) return true;
    if (program && UserInputQueued(program)) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready[2] = {{ended_, POLLIN, 0}, {program ? ConnectionNumber(program) : -1, POLLIN, 0}};
    poll(ready, 2, static_cast<int>(left));
  }
}

void Import::Finish() {
  if (worker_.joinable()) worker_.join();
}

void Import::Abandon() {
  if (stop_ >= 0) eventfd_write(stop_, 1);
  Finish();
  mimeType_ = nullptr;
  value_.clear();
}

void Import::End() {
  if (ended_ >= 0) eventfd_write(ended_, 1);
}

void Import::Run(Time time, const std::vector<WantedTarget>& wanted) {
  const Clock::time_point deadline = Clock::now() + kImportTime;
  Link link;
  if (!link.Open()) {
    End();
    return;
  }
  link.StopOn(stop_);
  std::vector<Atom> atoms(wanted.size());
  std::vector<char*> names;
  for (const WantedTarget& w : wanted) names.push_back(const_cast<char*>(w.atomName.c_str()));
  if (!names.empty()) XInternAtoms(link.display(), names.data(), static_cast<int>(names.size()), False, atoms.data());

  std::vector<unsigned char> value;
  Atom type = None;
  const bool listed = FetchTarget(link, link.atoms().targets, time, LimitsUntil(deadline, kLargestTargets),
                                  IgnoreEvent, &value, &type) &&
                      type == XA_ATOM;
  std::vector<Atom> offered(listed ? value.size() / sizeof(long) : 0);
  for (size_t i = 0; i < offered.size(); ++i) offered[i] = reinterpret_cast<const long*>(value.data())[i];
  for (size_t i = 0; i < wanted.size() && !link.Stopped(); ++i) {
    if (std::find(offered.begin(), offered.end(), atoms[i]) == offered.end()) continue;
    const Clock::time_point asked = Clock::now();
    if (FetchTarget(link, atoms[i], time, LimitsUntil(deadline, kLargestValue), IgnoreEvent, &value_, &type)) {
      mimeType_ = wanted[i].mimeType;
      break;
    }
    // An owner that keeps us waiting gets no further request; one that
    // refuses a target is asked for the next.
    if (Clock::now() - asked >= kAnswer || Clock::now() >= deadline) break;
  }
  if (!mimeType_) value_.clear();
  End();
}

}  // namespace xsel
