#include "drivers/null/null_driver.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "drivers/null/input_script.h"
#include "drivers/regular_file.h"
#include "drivers/screen_bmp.h"
#include "platform/win.h"
#include "platform/settings.h"

namespace drv {
namespace {

using Clock = std::chrono::steady_clock;

// PM_INPUT_LINE once the whole script has been read.
constexpr int kAfterScript = 1 << 30;
// The largest script read: far more lines than any session runs.
constexpr size_t kScriptLimit = 4 << 20;

// Replaces line breaks so that a message box takes one line of the log.
std::string OneLine(PSZ text) {
  std::string line = text != nullptr ? text : "";
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = '|';
  }
  return line;
}

class NullDriver final : public Driver {
 public:
  explicit NullDriver(std::vector<ScriptStep> steps) : steps_(steps.begin(), steps.end()) {
    // Kept exactly as it was, set or unset, to be put back at the end.
    if (const char* line = std::getenv(settings::InputLine)) inheritedLine_ = line;
  }

  // The process's own environment is as it was before the display opened.
  ~NullDriver() override {
    if (inheritedLine_) setenv("PM_INPUT_LINE", inheritedLine_->c_str(), 1);
    else unsetenv("PM_INPUT_LINE");
  }

  bool NextEvent(LONG timeoutMs, InputEvent* event) override {
    const Clock::time_point limit =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A pause runs out before anything after it, the end of the input
    // included, so that a script's last wait still lets timers fire.
    for (;;) {
      if (waitUntil_ > Clock::now()) {
        std::this_thread::sleep_until(std::min(waitUntil_, limit));
        if (waitUntil_ > Clock::now()) return false;
      }
      if (steps_.empty()) break;
      ScriptStep step = steps_.front();
      steps_.pop_front();
      MarkPosition(step.line);
      switch (step.kind) {
        case ScriptStep::Input:
          *event = step.event;
          if (step.relative) {
            event->x = pointerX_ + step.event.x;
            event->y = pointerY_ + step.event.y;
          }
          if (event->type == EventType::ButtonDown || event->type == EventType::ButtonUp ||
              event->type == EventType::PointerMove || event->type == EventType::Wheel) {
            pointerX_ = event->x;
            pointerY_ = event->y;
          }
          return true;
        case ScriptStep::Wait:
          waitUntil_ = Clock::now() + std::chrono::milliseconds(step.milliseconds);
          break;
        case ScriptStep::Screenshot:
          WriteScreenBmp(step.file);
          break;
        case ScriptStep::End:
          steps_.clear();
          MarkPosition(step.line);
          break;
      }
    }
    // Input has run out: the program is asked to close, and asked again
    // whenever it would otherwise wait without end.
    if (!closeSent_ || timeoutMs < 0) {
      closeSent_ = true;
      *event = InputEvent{};
      event->type = EventType::Close;
      return true;
    }
    std::this_thread::sleep_until(limit);
    return false;
  }

  void SetPointerPosition(LONG x, LONG y) override {
    pointerX_ = x;
    pointerY_ = y;
  }

  USHORT AnswerMessageBox(PSZ caption, PSZ text, USHORT) override {
    std::fprintf(stderr, "message box [%s]: %s\n", OneLine(caption).c_str(), OneLine(text).c_str());
    return MBID_OK;
  }

 private:
  // Programs this one starts read the script from the first line not yet
  // begun: the environment they inherit names it.
  void MarkPosition(int consumedLine) {
    int next = consumedLine + 1;
    for (const ScriptStep& s : steps_) {
      if (s.line > consumedLine) {
        next = s.line;
        break;
      }
    }
    if (steps_.empty()) next = kAfterScript;
    setenv("PM_INPUT_LINE", std::to_string(next).c_str(), 1);
  }

  std::deque<ScriptStep> steps_;
  Clock::time_point waitUntil_{};
  LONG pointerX_ = 0;
  LONG pointerY_ = 0;
  bool closeSent_ = false;
  std::optional<std::string> inheritedLine_;
};

// An empty text is line 1.
bool ParseFirstLine(const std::string& text, int* line) {
  if (text.empty()) return true;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < 1 || value > kAfterScript || !std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  *line = static_cast<int>(value);
  return true;
}

}  // namespace

std::unique_ptr<Driver> OpenNullDriver(std::string* error) {
  std::vector<ScriptStep> steps;
  std::string inputPath = Setting(settings::Input);
  int firstLine = 1;
  if (!ParseFirstLine(Setting(settings::InputLine), &firstLine)) {
    *error = "PM_INPUT_LINE \"" + Setting(settings::InputLine) + "\" is not a line number";
    return nullptr;
  }
  if (!inputPath.empty()) {
    std::string text, reason;
    if (!ReadRegularFile(inputPath, kScriptLimit, &text, &reason)) {
      *error = "PM_INPUT " + inputPath + ": " + reason;
      return nullptr;
    }
    if (!ParseInputScript(text, &steps, &reason)) {
      *error = "PM_INPUT " + inputPath + ": " + reason;
      return nullptr;
    }
    std::erase_if(steps, [firstLine](const ScriptStep& step) { return step.line < firstLine; });
  }
  return std::make_unique<NullDriver>(std::move(steps));
}

}  // namespace drv
