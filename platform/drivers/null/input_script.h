// The null display's input script (PM_INPUT): one command a line, read in
// order while the program waits for input. The format is described in
// README.md beside this file.
#pragma once

#include <string>
#include <vector>

#include "drivers/driver.h"

namespace drv {

struct ScriptStep {
  enum Kind { Input, Wait, Screenshot, End };
  Kind kind = Input;
  InputEvent event;
  bool relative = false;  // the event's x and y are offsets from the pointer
  LONG milliseconds = 0;
  std::string file;
  int line = 0;
};

// Parses a whole script. False with "line N: reason" in *error on the first
// line that is not a command.
bool ParseInputScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

}  // namespace drv
