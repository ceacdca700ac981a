/*
 * Answers every wait at once with Close, whatever the timeout.
 */
#include "drivers/driver.h"

namespace drv {

bool Driver::NextEvent(LONG, InputEvent* event) {
  *event = InputEvent{};
  event->type = EventType::Close;
  return true;
}

}  // namespace drv
