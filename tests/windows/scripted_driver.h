// A display driver for tests of the core: input from a list of events, no
// answer of its own to message boxes (so the core shows them), and a record
// of the tracking outlines it was asked to show.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "windows/driver_choice.h"

namespace wintest {

struct DriverRecord {
  std::vector<RECTL> outlines;  // {0,0,0,0} where the outline was removed
};

class ScriptedDriver final : public drv::Driver {
 public:
  ScriptedDriver(std::deque<drv::InputEvent> events, DriverRecord* record)
      : events_(std::move(events)), record_(record) {}

  bool NextEvent(LONG, drv::InputEvent* event) override {
    if (events_.empty()) {
      *event = drv::InputEvent{};
      event->type = drv::EventType::Close;
      return true;
    }
    *event = events_.front();
    events_.pop_front();
    return true;
  }
  void ShowTrackingRect(const RECTL* screen) override {
    record_->outlines.push_back(screen != nullptr ? *screen : RECTL{0, 0, 0, 0});
  }

 private:
  std::deque<drv::InputEvent> events_;
  DriverRecord* record_;
};

inline drv::InputEvent Click(drv::EventType type, LONG x, LONG y) {
  drv::InputEvent e;
  e.type = type;
  e.button = 1;
  e.x = x;
  e.y = y;
  return e;
}

inline drv::InputEvent Key(drv::EventType type, USHORT virtualKey) {
  drv::InputEvent e;
  e.type = type;
  e.virtualKey = virtualKey;
  return e;
}

}  // namespace wintest
