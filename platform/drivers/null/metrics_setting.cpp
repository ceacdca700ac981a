/*
 * Parses the screen size setting by walking one position through the text, with each helper
 * advancing it past what it accepted. Values gather in a local Metrics that starts from the
 * defaults and is copied out only after the whole text has matched.
 */
#include "drivers/null/metrics_setting.h"

#include <cctype>

namespace drv {
namespace {

// Reads a decimal number in [min, max] at text[*pos]; advances *pos.
bool ReadNumber(const std::string& text, size_t* pos, LONG min, LONG max, LONG* value) {
  size_t start = *pos;
  LONG v = 0;
  while (*pos < text.size() && std::isdigit(static_cast<unsigned char>(text[*pos]))) {
    v = v * 10 + (text[*pos] - '0');
    // Testing after each digit keeps long input from overflowing: with a maximum of 8192, "99999"
    // fails at 9999.
    if (v > max) return false;
    ++*pos;
  }
  // An unmoved position means there was no digit at all, as in "x768".
  if (*pos == start || v < min) return false;
  *value = v;
  return true;
}

bool Expect(const std::string& text, size_t* pos, char c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

}  // namespace

bool ParseMetrics(const std::string& text, Metrics* metrics) {
  if (text.empty()) {
    *metrics = Metrics{};
    return true;
  }
  Metrics m;
  size_t pos = 0;
  if (!ReadNumber(text, &pos, 64, 8192, &m.screenWidth) || !Expect(text, &pos, 'x') ||
      !ReadNumber(text, &pos, 64, 8192, &m.screenHeight))
    return false;
  // Border and title bar come together or not at all: "800x600" keeps both defaults, while
  // "800x600:2" is refused.
  if (pos < text.size()) {
    if (!Expect(text, &pos, ':') || !ReadNumber(text, &pos, 0, 32, &m.sizeBorder) ||
        !Expect(text, &pos, ':') || !ReadNumber(text, &pos, 0, 64, &m.titleBar) || pos != text.size())
      return false;
  }
  *metrics = m;
  return true;
}

std::string MetricsError(const std::string& text) {
  return "PM_METRICS \"" + text +
         "\" is not WIDTHxHEIGHT or WIDTHxHEIGHT:BORDER:TITLEBAR (width and height 64 to 8192, border 0 to 32, "
         "title bar 0 to 64)";
}

}  // namespace drv
