#include "drivers/x11/selection/selection_import.h"

#include <X11/Xatom.h>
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

}  // namespace

Import::Import(const clip::ContentId& id, Time time, std::vector<WantedTarget> wanted)
    : id_(id),
      stop_(eventfd(0, EFD_CLOEXEC)),
      worker_([this, time, wanted = std::move(wanted)] { Run(time, wanted); }) {}

Import::~Import() {
  Finish();
  if (stop_ >= 0) close(stop_);
}

bool Import::EndsWithin(Clock::duration wait) {
  std::unique_lock<std::mutex> held(lock_);
  return ended_.wait_for(held, wait, [this] { return done_; });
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
  const std::lock_guard<std::mutex> held(lock_);
  done_ = true;
  ended_.notify_all();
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
