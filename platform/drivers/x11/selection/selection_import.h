// The value of a content of another program, fetched on a connection of its
// own in a thread of its own, so that a slow or silent owner never holds up
// the program's messages: its TARGETS, then the first of the wanted targets
// it offers whose value arrives. All the requests for one content together
// take at most kImportTime; a target the owner does not answer in time ends
// the import; an import abandoned ends at once. The bytes are decoded by the
// program's thread. Internal to the layer.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/clipboard_store.h"
#include "drivers/x11/selection/selection_link.h"

namespace xsel {

inline constexpr auto kImportTime = std::chrono::seconds(2);

// A target asked for, with the MIME type its bytes are decoded as.
struct WantedTarget {
  std::string atomName;
  const char* mimeType;
};

class Import {
 public:
  // Starts the import of the content id, owned since time, asking for the
  // wanted targets in their order.
  Import(const clip::ContentId& id, Time time, std::vector<WantedTarget> wanted);
  ~Import();
  Import(const Import&) = delete;
  Import& operator=(const Import&) = delete;

  const clip::ContentId& id() const { return id_; }
  // Waits up to wait for the end of the import, or less when the user's
  // input (a key, a button, the manager's close or ping) comes on the
  // program's own connection (program, when not null), so that it waits for
  // no import; true once the import ended.
  bool EndsWithin(Clock::duration wait, Display* program);
  // Waits for the end of the import (at most kImportTime from its start).
  void Finish();
  // Ends the import at once, without its value: for a content nobody waits
  // for any more (another copy, or the program's end).
  void Abandon();
  // Once finished: the MIME type of the value that arrived (nullptr for
  // none) and the value.
  const char* mimeType() const { return mimeType_; }
  std::vector<unsigned char>& value() { return value_; }

 private:
  void Run(Time time, const std::vector<WantedTarget>& wanted);
  void End();

  clip::ContentId id_;
  const char* mimeType_ = nullptr;
  std::vector<unsigned char> value_;
  int ended_;  // an eventfd, readable once the import ended
  int stop_;   // an eventfd, readable once the import is abandoned
  std::thread worker_;
};

}  // namespace xsel
