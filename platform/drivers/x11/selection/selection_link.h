// A connection of its own to the X display for the CLIPBOARD selection, apart
// from the driver's, so that the clipboard never depends on the driver's
// event loop: one unmapped window that receives the selection's events and
// properties, and the atoms both sides of a transfer use. Internal to the
// layer.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

#include "drivers/x11/selection/selection_targets.h"

namespace xsel {

struct SelectionAtoms {
  Atom clipboard, targets, timestamp, multiple, incr, atom, integer;
  Atom clipboardManager, saveTargets;
  Atom transfer;  // the property on our window that values arrive in
  Atom target[kSelectionTargetCount];  // the rows of kSelectionTargets

  // The row of kSelectionTargets whose atom is atom, or nullptr.
  const SelectionTarget* RowOf(Atom atom) const {
    for (int i = 0; i < kSelectionTargetCount; ++i) {
      if (target[i] == atom) return &kSelectionTargets[i];
    }
    return nullptr;
  }
};

using Clock = std::chrono::steady_clock;

// Whether the descriptor (-1: none) has something to read now.
bool Readable(int fd);

class Link {
 public:
  Link() = default;
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Connects to $DISPLAY; false when there is no display to connect to.
  bool Open();
  bool IsOpen() const { return display_ != nullptr; }
  // Drops the connection without a word to the server: for a process that
  // inherited it and must leave it to its parent.
  void Abandon();

  Display* display() const { return display_; }
  Window window() const { return window_; }
  const SelectionAtoms& atoms() const { return atoms_; }
  // The largest property value sent in one request, in bytes.
  size_t LargestChunk() const { return largestChunk_; }

  // A time stamp from the server: the time of a change to our window.
  Time ServerTime();

  // Reads events, handing each to handle, until handle returns true (then
  // true) or the deadline passes or the link is stopped (then false).
  bool WaitFor(const std::function<bool(XEvent&)>& handle, Clock::time_point deadline);

  // A descriptor that, once readable, stops the link: every wait ends at
  // once, so that work nobody waits for any more ends without its timeouts.
  void StopOn(int fd) { stopFd_ = fd; }
  bool Stopped() const;

 private:
  Display* display_ = nullptr;
  int stopFd_ = -1;
  Window window_ = 0;
  SelectionAtoms atoms_{};
  size_t largestChunk_ = 0;
};

// Errors caused on a link's connection (a requestor window that went away)
// are ignored; errors on other connections go to the handler set before.
void IgnoreErrorsOn(Display* display);

}  // namespace xsel
