/*
 * Turns script text into a flat list of steps that a driver can replay. ParseInputScript splits
 * the text into lines and ParseLine picks the command by its first word, reads the arguments with
 * the small stream helpers and appends the resulting steps. One line may give several steps, all
 * carrying that line's number. Steps gather in a local list and reach the caller only when every
 * line has parsed, so a failure leaves the caller's list as it was.
 */
#include "drivers/null/input_script.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/win.h"

namespace drv {
namespace {

struct NamedKey {
  const char* name;
  USHORT virtualKey;
  USHORT character;
  UCHAR scanCode;
};

// Keys named by their virtual key; scan codes of the usual PC keyboard.
constexpr NamedKey kNamedKeys[] = {
    {"esc", VK_ESC, 0x1B, 0x01},        {"backspace", VK_BACKSPACE, 0x08, 0x0E},
    {"tab", VK_TAB, 0x09, 0x0F},        {"enter", VK_NEWLINE, 0x0D, 0x1C},
    {"ctrl", VK_CTRL, 0, 0x1D},         {"shift", VK_SHIFT, 0, 0x2A},
    {"alt", VK_ALT, 0, 0x38},           {"space", VK_SPACE, ' ', 0x39},
    {"capslock", VK_CAPSLOCK, 0, 0x3A}, {"f1", VK_F1, 0, 0x3B},
    {"f2", VK_F2, 0, 0x3C},             {"f3", VK_F3, 0, 0x3D},
    {"f4", VK_F4, 0, 0x3E},             {"f5", VK_F5, 0, 0x3F},
    {"f6", VK_F6, 0, 0x40},             {"f7", VK_F7, 0, 0x41},
    {"f8", VK_F8, 0, 0x42},             {"f9", VK_F9, 0, 0x43},
    {"f10", VK_F10, 0, 0x44},           {"f11", VK_F11, 0, 0x57},
    {"f12", VK_F12, 0, 0x58},           {"home", VK_HOME, 0, 0x47},
    {"up", VK_UP, 0, 0x48},             {"pageup", VK_PAGEUP, 0, 0x49},
    {"left", VK_LEFT, 0, 0x4B},         {"right", VK_RIGHT, 0, 0x4D},
    {"end", VK_END, 0, 0x4F},           {"down", VK_DOWN, 0, 0x50},
    {"pagedown", VK_PAGEDOWN, 0, 0x51}, {"insert", VK_INSERT, 0, 0x52},
    {"delete", VK_DELETE, 0, 0x53},
};

// Scan codes of the character keys, by keyboard row.
UCHAR CharacterScanCode(char c) {
  // Codes rise by one along each row, so a key's code is the row's first code plus its index: 'e'
  // is at index 2 of the second row and gives 0x10 + 2 = 0x12.
  static const struct {
    const char* keys;
    UCHAR first;
  } rows[] = {{"1234567890-=", 0x02}, {"qwertyuiop[]", 0x10}, {"asdfghjkl;'`", 0x1E}, {"\\zxcvbnm,./", 0x2B}};
  // Upper and lower case share a key. The cast matters because tolower is undefined for negative
  // char values.
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& row : rows) {
    // strchr would also match the terminating null, so c must not be '\0'; KeyFromName passes
    // graphic characters only.
    if (const char* at = std::strchr(row.keys, lower)) return static_cast<UCHAR>(row.first + (at - row.keys));
  }
  // Characters outside the rows, such as '!', get scan code 0.
  return 0;
}

bool KeyFromName(const std::string& name, InputEvent* event) {
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) {
      event->virtualKey = key.virtualKey;
      event->character = key.character;
      event->scanCode = key.scanCode;
      return true;
    }
  }
  // Names in the table are matched first and case matters, so "Enter" is refused. A single graphic
  // character stands for itself: "A" keeps the character 'A' but gets the scan code of 'a', 0x1E.
  if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
    event->virtualKey = 0;
    event->character = static_cast<unsigned char>(name[0]);
    event->scanCode = CharacterScanCode(name[0]);
    return true;
  }
  return false;
}

// Checks the range on the wider read before narrowing, and leaves *value alone on failure. Reading
// stops at the first character that is no digit, so "12abc" passes here and the caller's AtEnd
// check refuses it.
bool ReadNumber(std::istringstream& in, LONG min, LONG max, LONG* value) {
  long v = 0;
  if (!(in >> v) || v < min || v > max) return false;
  *value = static_cast<LONG>(v);
  return true;
}

// Consumes a word when there is one, so a caller that wants to read on must restore the position
// first. Trailing blanks, and the '\r' of a CRLF line, count as the end.
bool AtEnd(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

constexpr LONG kCoordinateLimit = 32767;

// The rest of a line: "X Y", or nothing for where the pointer is.
bool ReadOptionalPosition(std::istringstream& in, ScriptStep* step) {
  const std::streampos at = in.tellg();
  // With no position given, x and y stay 0 and become a zero offset from the pointer.
  step->relative = AtEnd(in);
  if (step->relative) return true;
  // The look ahead may have hit the end of the line, so the state is cleared before going back.
  // Both numbers are then required: "down 1 10" is refused.
  in.clear();
  in.seekg(at);
  return ReadNumber(in, -kCoordinateLimit, kCoordinateLimit, &step->event.x) &&
         ReadNumber(in, -kCoordinateLimit, kCoordinateLimit, &step->event.y) && AtEnd(in);
}

// Parses one command into steps; false when the line is not a command.
bool ParseLine(const std::string& line, int number, std::vector<ScriptStep>* steps) {
  std::istringstream in(line);
  std::string command;
  // Blank lines and comments succeed without adding a step, yet still count in the line numbers.
  if (!(in >> command) || command[0] == '#') return true;

  ScriptStep step;
  step.line = number;
  if (command == "press" || command == "release" || command == "key") {
    std::string name;
    if (!(in >> name) || !KeyFromName(name, &step.event) || !AtEnd(in)) return false;
    // "key" passes this test and the next one, so it gives a KeyDown followed by a KeyUp.
    if (command != "release") {
      step.event.type = EventType::KeyDown;
      steps->push_back(step);
    }
    if (command != "press") {
      step.event.type = EventType::KeyUp;
      steps->push_back(step);
    }
    return true;
  }
  if (command == "down" || command == "up" || command == "click" || command == "dblclick") {
    LONG button = 0;
    if (!ReadNumber(in, 1, 3, &button) || !ReadOptionalPosition(in, &step)) return false;
    step.event.button = static_cast<USHORT>(button);
    if (command == "down" || command == "up") {
      step.event.type = command == "down" ? EventType::ButtonDown : EventType::ButtonUp;
      steps->push_back(step);
      return true;
    }
    // A click presses at the position and releases (and presses again)
    // without moving the mouse: where the pointer is by then, which the
    // program may have moved (tracking with TF_SETPOINTERPOS does).
    step.event.type = EventType::ButtonDown;
    steps->push_back(step);
    step.relative = true;
    step.event.x = step.event.y = 0;
    const EventType rest[] = {EventType::ButtonUp, EventType::ButtonDown, EventType::ButtonUp};
    // "dblclick 1 100 50" gives four steps: down at 100, 50, then up, down and up at offset 0, 0.
    // A plain click stops after the first up.
    for (int i = 0; i < (command == "dblclick" ? 3 : 1); ++i) {
      step.event.type = rest[i];
      steps->push_back(step);
    }
    return true;
  }
  if (command == "wheel") {
    std::string way;
    if (!(in >> way) || (way != "up" && way != "down") || !ReadOptionalPosition(in, &step)) return false;
    step.event.type = EventType::Wheel;
    step.event.button = way == "up" ? 1 : 2;
    steps->push_back(step);
    return true;
  }
  if (command == "move" || command == "moveby") {
    if (!ReadNumber(in, -kCoordinateLimit, kCoordinateLimit, &step.event.x) ||
        !ReadNumber(in, -kCoordinateLimit, kCoordinateLimit, &step.event.y) || !AtEnd(in))
      return false;
    step.relative = command == "moveby";
    step.event.type = EventType::PointerMove;
    steps->push_back(step);
    return true;
  }
  if (command == "wait") {
    step.kind = ScriptStep::Wait;
    // A single wait is at most one hour, 3,600,000 milliseconds.
    if (!ReadNumber(in, 0, 3600 * 1000, &step.milliseconds) || !AtEnd(in)) return false;
    steps->push_back(step);
    return true;
  }
  if (command == "screenshot") {
    step.kind = ScriptStep::Screenshot;
    // The file name is read as one word, so a name with a space in it is refused.
    if (!(in >> step.file) || !AtEnd(in)) return false;
    steps->push_back(step);
    return true;
  }
  if (command == "end") {
    step.kind = ScriptStep::End;
    if (!AtEnd(in)) return false;
    steps->push_back(step);
    return true;
  }
  return false;
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
  std::vector<ScriptStep> parsed;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!ParseLine(line, number, &parsed)) {
      *error = "line " + std::to_string(number) + ": not a command: " + line;
      return false;
    }
  }
  *steps = std::move(parsed);
  return true;
}

}  // namespace drv
