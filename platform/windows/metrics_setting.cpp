/*
 * Turns the text of two settings into a checked screen size, frame measures and screenshot path.
 * ReadScreenSettings drives the work: ParseMetrics walks the text with ReadNumber and Expect,
 * which share one position, and MetricsError words a refusal. Values are built in local copies, so
 * the caller's metrics and screenshot change only after the checks have passed.
 */
#include "windows/metrics_setting.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "drivers/regular_file.h"
#include "platform/settings.h"
#include "windows/frame.h"

namespace win {
namespace {

// Reads a decimal number in [min, max] at text[*pos]; advances *pos.
bool ReadNumber(const std::string& text, size_t* pos, LONG min, LONG max, LONG* value) {
  size_t start = *pos;
  LONG v = 0;
  while (*pos < text.size() && std::isdigit(static_cast<unsigned char>(text[*pos]))) {
    v = v * 10 + (text[*pos] - '0');
    // Testing after each digit also keeps a long number from overflowing v: with max 8192, 81920
    // is refused at its last digit.
    if (v > max) return false;
    ++*pos;
  }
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

bool ParseMetrics(const std::string& text, drv::Metrics* metrics) {
  if (text.empty()) return true;
  drv::Metrics m = *metrics;
  size_t pos = 0;
  if (!ReadNumber(text, &pos, 64, 8192, &m.screenWidth) || !Expect(text, &pos, 'x') ||
      !ReadNumber(text, &pos, 64, 8192, &m.screenHeight))
    return false;
  if (pos < text.size()) {
    // Border and title bar come together or not at all, and nothing may follow them: 800x600:4
    // fails, 800x600:4:20 passes.
    if (!Expect(text, &pos, ':') || !ReadNumber(text, &pos, 0, 32, &m.sizeBorder) ||
        !Expect(text, &pos, ':') || !ReadNumber(text, &pos, 0, 64, &m.titleBar) || pos != text.size())
      return false;
  }
  RECTL& work = m.workArea;
  if (work.xRight > 0 && work.yTop > 0) {
    // For a screen of 800x600, a work area from 0 to 1920 across and 40 to 1080 up becomes 0 to
    // 800 and 40 to 600.
    work = RECTL{std::min(work.xLeft, m.screenWidth), std::min(work.yBottom, m.screenHeight),
                 std::min(work.xRight, m.screenWidth), std::min(work.yTop, m.screenHeight)};
    // A work area that began beyond the new screen is empty after the cut; it is stored as all
    // zeros, which ReadMonitors treats as none given.
    if (work.xLeft >= work.xRight || work.yBottom >= work.yTop) work = RECTL{0, 0, 0, 0};
  }
  *metrics = m;
  return true;
}

// The ranges in this text repeat the limits ParseMetrics passes to ReadNumber, so the two must
// change together.
std::string MetricsError(const std::string& text) {
  return "PM_METRICS \"" + text +
         "\" is not WIDTHxHEIGHT or WIDTHxHEIGHT:BORDER:TITLEBAR (width and height 64 to 8192, border 0 to 32, "
         "title bar 0 to 64)";
}

bool ReadScreenSettings(drv::Metrics* metrics, std::string* screenshot, std::string* error) {
  const std::string metricsText = Setting(settings::Metrics);
  drv::Metrics m = *metrics;
  if (!ParseMetrics(metricsText, &m)) {
    *error = MetricsError(metricsText);
    return false;
  }
  // The least frame the layer keeps must fit: the programs refuse screens
  // too small for their own frames themselves.
  const SIZEL least = LeastFrameSize(m.sizeBorder, m.titleBar);
  // Without PM_METRICS the driver's own screen is taken as it is, whatever its size.
  if (!metricsText.empty() && (m.screenWidth < least.cx || m.screenHeight < least.cy)) {
    *error = "PM_METRICS \"" + metricsText + "\": the screen is smaller than the least frame (a title bar with its " +
             "boxes); it takes " + std::to_string(least.cx) + "x" + std::to_string(least.cy) +
             " or more with this border and title bar";
    return false;
  }
  const std::string shot = Setting(settings::Screenshot);
  std::string reason;
  if (!shot.empty() && !drv::WritablePlace(shot, &reason)) {
    *error = "PM_SCREENSHOT " + shot + ": " + reason;
    return false;
  }
  *metrics = m;
  *screenshot = shot;
  return true;
}

}  // namespace win
