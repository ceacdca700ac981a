// The display settings: PM_DISPLAY, PM_METRICS, the files PM_INPUT and
// PM_SCREENSHOT name, and the PM_INPUT script format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "drivers/null/input_script.h"
#include "windows/metrics_setting.h"
#include "window_session.h"

namespace {

using drv::EventType;
using drv::ScriptStep;

// A metrics text is a width and a height, optionally followed by border and title bar together.
// "640x480" keeps the default 4 and 20, "800x600:6:24" sets both, and "640x480:4" is refused
// because it gives one without the other.
TEST(MetricsSetting, ParsesSizesAndRefusesOtherForms) {
  struct Case {
    const char* text;
    bool ok;
    LONG width, height, border, title;
  } cases[] = {
      {"", true, 1024, 768, 4, 20},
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
    drv::Metrics m;  // the default screen, kept by an empty or a refused text
    ASSERT_EQ(win::ParseMetrics(c.text, &m), c.ok);
    if (!c.ok) {
      // Parsing must not store a part before the whole text is accepted: "640x480:4" begins with a
      // good size, yet the width has to stay 1024 and not become 640.
      EXPECT_EQ(m.screenWidth, 1024);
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
                                    "moveby -5 7\nwait 250\nscreenshot /tmp/x.bmp\nend\nwheel up\nwheel down 3 4\n",
                                    &steps, &error))
      << error;
  // The comment and the blank line give no step. A key gives 2 and a dblclick 4, the other eight
  // commands one each: 2 + 4 + 8 = 14. This must hold before the fixed indexes below, up to 13,
  // are used.
  ASSERT_EQ(steps.size(), 14u);
  EXPECT_EQ(steps[0].event.type, EventType::KeyDown);
  EXPECT_EQ(steps[0].event.virtualKey, VK_F3);
  EXPECT_EQ(steps[0].event.scanCode, 0x3D);
  EXPECT_EQ(steps[1].event.type, EventType::KeyUp);
  EXPECT_EQ(steps[2].event.virtualKey, VK_CTRL);
  EXPECT_EQ(steps[3].event.type, EventType::KeyUp);
  // A letter travels as a character with virtual key 0, while f3 and ctrl above are known by their
  // virtual key.
  EXPECT_EQ(steps[3].event.character, 'a');
  EXPECT_EQ(steps[3].event.virtualKey, 0);
  const EventType clicks[] = {EventType::ButtonDown, EventType::ButtonUp, EventType::ButtonDown, EventType::ButtonUp};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[4 + i].event.type, clicks[i]);
    // The first press at the position, the rest where the pointer is then.
    EXPECT_EQ(steps[4 + i].relative, i > 0);
    // In a relative step x is an offset, so 0 means that the pointer stays where it is, not that
    // it goes to the screen's left edge.
    EXPECT_EQ(steps[4 + i].event.x, i == 0 ? 10 : 0);
  }
  EXPECT_TRUE(steps[8].relative);
  EXPECT_EQ(steps[8].event.x, -5);
  EXPECT_EQ(steps[9].kind, ScriptStep::Wait);
  EXPECT_EQ(steps[9].milliseconds, 250);
  EXPECT_EQ(steps[10].file, "/tmp/x.bmp");
  EXPECT_EQ(steps[11].kind, ScriptStep::End);
  EXPECT_EQ(steps[12].event.type, EventType::Wheel);
  // The direction is in the button field, 1 for up and 2 for down. Without a position the wheel
  // turns where the pointer is; "3 4" makes the step absolute.
  EXPECT_EQ(steps[12].event.button, 1);
  EXPECT_TRUE(steps[12].relative);
  EXPECT_EQ(steps[13].event.button, 2);
  EXPECT_FALSE(steps[13].relative);
  EXPECT_EQ(steps[13].event.y, 4);
}

TEST(InputScript, NamesTheFirstLineThatIsNoCommand) {
  const char* bad[] = {"jump 1 2", "key nosuchkey", "down 4 10 10", "down 1 10", "wait -1", "move 1 2 3",
                       "screenshot", "end now", "wheel", "wheel left", "wheel up 1"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    std::vector<ScriptStep> steps;
    std::string error;
    // A good first line goes before each bad one, so the error has to count lines to say 2. The
    // rfind from position 0 matches only at the start of the message.
    EXPECT_FALSE(drv::ParseInputScript(std::string("wait 1\n") + line + "\n", &steps, &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

class DisplaySetting : public wintest::WindowSession {};

// Each row spoils one setting: an unknown driver, a width without a height, or a click that lacks
// its y.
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
    // The 9 is the length of "click 1 1"; a row with another script needs its own count.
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
    // A key sends a press and a release; recording only the release gives one position for each
    // key. After a it is 3, past the blank line, and after b it is 4.
    if (msg == WM_CHAR && (USHORT1FROMMP(mp1) & KC_KEYUP)) positions.push_back(std::getenv("PM_INPUT_LINE"));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  RunLoop();
  EXPECT_EQ(positions, (std::vector<std::string>{"3", "4"}));
  // The first session is closed by hand, so that the variable can be checked after it and a second
  // session can start in the same test.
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

namespace {

class FileSetting : public wintest::WindowSession {};

// Only regular files are read or written: a FIFO without a writer or a
// device that never ends refuses the start at once with one line.
TEST_F(FileSetting, InputAndScreenshotTakeOnlyRegularFiles) {
  // Opening a FIFO for reading normally blocks until a writer comes, so a start that opened it
  // without checking would hang this test.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* setting;
    std::string value;
  } cases[] = {{"PM_INPUT", fifo}, {"PM_INPUT", "/dev/zero"}, {"PM_INPUT", env_.root().string()},
               {"PM_SCREENSHOT", fifo}, {"PM_SCREENSHOT", "/dev/null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "=" + c.value);
    testenv::ScopedEnv setting(c.setting, c.value);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinInitialize(0), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.setting), std::string::npos) << said;
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    // One line break means one message, with no second complaint from a later step of the start.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// Here the script itself is a regular file, so the FIFO is met only when the step runs. The
// capture therefore spans both Start and RunLoop, and RunLoop must return although nobody reads
// the FIFO.
TEST_F(FileSetting, AScriptScreenshotToAFifoIsRefusedWithoutWaiting) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  Start("screenshot " + fifo + "\nend\n");
  RunLoop();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot " + fifo + ": "), std::string::npos);
}

// The layer refuses only a screen it cannot show a frame on: one smaller
// than the least frame it keeps (a title bar three title bars wide, with its
// borders); the programs refuse screens too small for their own frames.
TEST_F(FileSetting, AScreenTooSmallForTheLeastFrameIsRefusedWithTheSizeItTakes) {
  // With border 32 and title bar 64 the least frame is 3 * 64 + 2 * 32 = 256 wide and 64 + 2 * 32
  // = 128 high. The rows try one pel too few each way, then the exact size.
  const struct {
    const char* metrics;
    bool ok;
    const char* takes;
  } cases[] = {{"104x104", true, ""},          {"327x296", true, ""},
               {"255x200:32:64", false, "256x128"}, {"256x127:32:64", false, "256x128"},
               {"256x128:32:64", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metrics);
    testenv::ScopedEnv metrics("PM_METRICS", c.metrics);
    testing::internal::CaptureStderr();
    const HAB hab = WinInitialize(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hab != 0, c.ok) << said;
    // A session that did start is ended here, so the next row begins without one.
    if (hab != 0) WinTerminate(hab);
    else EXPECT_NE(said.find(c.takes), std::string::npos) << said;
  }
}

}  // namespace
