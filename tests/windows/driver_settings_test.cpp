// The null display's settings: PM_DISPLAY, PM_METRICS and the PM_INPUT
// script format.
#include <gtest/gtest.h>

#include "drivers/null/input_script.h"
#include "drivers/null/metrics_setting.h"
#include "window_session.h"

namespace {

using drv::EventType;
using drv::ScriptStep;

TEST(MetricsSetting, ParsesSizesAndRefusesOtherForms) {
  struct Case {
    const char* text;
    bool ok;
    LONG width, height, border, title;
  } cases[] = {
      {"", true, 640, 480, 4, 20},
      {"640x480", true, 640, 480, 4, 20},
      {"800x600:6:24", true, 800, 600, 6, 24},
      {"1024x768:0:0", true, 1024, 768, 0, 0},
      {"640X480", false, 0, 0, 0, 0},
      {"640x", false, 0, 0, 0, 0},
      {"640x480:4", false, 0, 0, 0, 0},
      {"640x480:4:20:1", false, 0, 0, 0, 0},
      {"-640x480", false, 0, 0, 0, 0},
      {"640x480 ", false, 0, 0, 0, 0},
      {"99999999999x480", false, 0, 0, 0, 0},
      {"10x10", false, 0, 0, 0, 0},
      {"640x480:99:20", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    drv::Metrics m;
    m.screenWidth = 1;
    ASSERT_EQ(drv::ParseMetrics(c.text, &m), c.ok);
    if (!c.ok) {
      EXPECT_EQ(m.screenWidth, 1);
      continue;
    }
    EXPECT_EQ(m.screenWidth, c.width);
    EXPECT_EQ(m.screenHeight, c.height);
    EXPECT_EQ(m.sizeBorder, c.border);
    EXPECT_EQ(m.titleBar, c.title);
  }
}

TEST(InputScript, ExpandsCommandsIntoEvents) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(drv::ParseInputScript("# comment\n\nkey f3\npress ctrl\nrelease a\ndblclick 1 10 20\n"
                                    "moveby -5 7\nwait 250\nscreenshot /tmp/x.bmp\nend\n",
                                    &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[0].event.type, EventType::KeyDown);
  EXPECT_EQ(steps[0].event.virtualKey, VK_F3);
  EXPECT_EQ(steps[0].event.scanCode, 0x3D);
  EXPECT_EQ(steps[1].event.type, EventType::KeyUp);
  EXPECT_EQ(steps[2].event.virtualKey, VK_CTRL);
  EXPECT_EQ(steps[3].event.type, EventType::KeyUp);
  EXPECT_EQ(steps[3].event.character, 'a');
  EXPECT_EQ(steps[3].event.virtualKey, 0);
  const EventType clicks[] = {EventType::ButtonDown, EventType::ButtonUp, EventType::ButtonDown, EventType::ButtonUp};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[4 + i].event.type, clicks[i]);
    // The first press at the position, the rest where the pointer is then.
    EXPECT_EQ(steps[4 + i].relative, i > 0);
    EXPECT_EQ(steps[4 + i].event.x, i == 0 ? 10 : 0);
  }
  EXPECT_TRUE(steps[8].relative);
  EXPECT_EQ(steps[8].event.x, -5);
  EXPECT_EQ(steps[9].kind, ScriptStep::Wait);
  EXPECT_EQ(steps[9].milliseconds, 250);
  EXPECT_EQ(steps[10].file, "/tmp/x.bmp");
  EXPECT_EQ(steps[11].kind, ScriptStep::End);
}

TEST(InputScript, NamesTheFirstLineThatIsNoCommand) {
  const char* bad[] = {"jump 1 2", "key nosuchkey", "down 4 10 10", "down 1 10", "wait -1", "move 1 2 3",
                       "screenshot", "end now"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(drv::ParseInputScript(std::string("wait 1\n") + line + "\n", &steps, &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

class DisplaySetting : public wintest::WindowSession {};

TEST_F(DisplaySetting, UnknownDriverOrBadSettingsFailInitialisation) {
  struct Case {
    const char* display;
    const char* metrics;
    const char* script;
  } cases[] = {{"vga", "", nullptr}, {"null", "640", nullptr}, {"null", "", "click 1 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    testenv::ScopedEnv display("PM_DISPLAY", c.display);
    testenv::ScopedEnv metrics("PM_METRICS", c.metrics);
    std::string script = Path("bad.txt");
    if (c.script != nullptr) testenv::WriteFile(script, std::vector<unsigned char>(c.script, c.script + 9));
    testenv::ScopedEnv input("PM_INPUT", c.script != nullptr ? script : "");
    EXPECT_EQ(WinInitialize(0), 0u);
  }
  testenv::ScopedEnv missing("PM_INPUT", Path("missing.txt"));
  EXPECT_EQ(WinInitialize(0), 0u);
}

}  // namespace

namespace {

class ScriptPosition : public wintest::WindowSession {};

// Programs a scripted program starts read the rest of its script: the
// environment names the first line not yet begun while the display is open.
TEST_F(ScriptPosition, StartedProgramsContinueTheScript) {
  Start("key a\n\nkey b\nend\n");
  HWND client = 0;
  CreateShownFrame(0, 0, 100, 100, &client);
  std::vector<std::string> positions;
  wintest::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CHAR && (USHORT1FROMMP(mp1) & KC_KEYUP)) positions.push_back(std::getenv("PM_INPUT_LINE"));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  RunLoop();
  EXPECT_EQ(positions, (std::vector<std::string>{"3", "4"}));
  TearDown();
  hab_ = 0;
  EXPECT_STREQ(std::getenv("PM_INPUT_LINE"), "");  // as before the session

  testenv::ScopedEnv from("PM_INPUT_LINE", "3");
  Start("key a\n\nkey b\nend\n");
  CreateShownFrame(0, 0, 100, 100, &client);
  RunLoop();
  auto keys = wintest::ReceivedOf(WM_CHAR);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(USHORT1FROMMP(keys[0].mp2), 'b');
}

}  // namespace
