// Asking the CLIPBOARD selection's owner for one target's value: directly or
// in INCR pieces, time-limited and size-limited, so that an owner that never
// answers, lies about the size or stops half-way costs at most a bounded
// wait. Internal to the layer.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "drivers/x11/selection/selection_link.h"

namespace xsel {

struct FetchLimits {
  Clock::duration answer;  // for the owner's answer, and between INCR pieces
  Clock::duration whole;   // for the whole value
  size_t largest;          // bytes
};

// The value of target into *value (its type in *type); false when the owner
// refuses, does not answer in time or sends more than the limit. Events that
// are not part of the transfer go to other.
bool FetchTarget(Link& link, Atom target, Time time, const FetchLimits& limits,
                 const std::function<void(XEvent&)>& other, std::vector<unsigned char>* value, Atom* type);

}  // namespace xsel
