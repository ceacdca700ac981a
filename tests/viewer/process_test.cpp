// The viewer as a process: the clipboard-only mode, refused command lines,
// and the copy of the viewer started with the right mouse button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "program_runner.h"
#include "viewer_harness.h"

namespace viewertest {
namespace {

struct Outcome {
  int status = -1;
  std::string errors;  // what it wrote to its standard output and error streams
};

class ViewerProcess : public testing::Test {
 protected:
  ViewerProcess() {
    for (const char* dir : {"c", "home", "data", "runtime", "clipboard"}) {
      std::filesystem::create_directories(root_.path() / dir);
    }
    work_ = root_.path() / "c";
    clipboard_ = root_.path() / "clipboard";
    const std::string r = root_.str();
    settings_ = {{"PM_DISPLAY", "null"},
                 {"PM_METRICS", "640x480:4:20"},
                 {"PM_DRIVES", "C=" + r + "/c"},
                 {"PM_CLIPBOARD", clipboard_.string()},
                 {"HOME", r + "/home"},
                 {"XDG_DATA_HOME", r + "/data"},
                 {"XDG_RUNTIME_DIR", r + "/runtime"}};
  }

  // Runs quilvo with the arguments in the working directory and waits;
  // wordZero is what the program gets as its word 0. Only the settings here
  // reach it: an input script or a screenshot of the test's own environment
  // does not.
  Outcome Run(const std::vector<std::string>& arguments, const std::string& wordZero = QUILVO_PROGRAM) {
    std::map<std::string, std::string> settings = settings_;
    settings.emplace("PM_INPUT", "");
    settings.emplace("PM_SCREENSHOT", "");
    std::vector<std::string> extra;
    for (const auto& [name, value] : settings) extra.push_back(name + "=" + value);
    std::vector<std::string> words{wordZero};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const testenv::ProgramResult result = testenv::RunProgramAs(QUILVO_PROGRAM, words, extra, work_.string());
    return Outcome{result.status, result.output};
  }

  // Pillow's reading of a BMP file: "width height mode brightness", the
  // brightness the sum of red, green and blue at (3, 3); or its error.
  static std::string PillowDescribes(const std::filesystem::path& file) {
    const std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                "im = Image.open(sys.argv[1]); im.load(); "
                                "print(im.size[0], im.size[1], im.mode, sum(im.convert('RGB').getpixel((3, 3))))\" '" +
                                file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe != nullptr) pclose(pipe);
    return out;
  }

  testenv::TempDir root_;
  std::filesystem::path work_;
  std::filesystem::path clipboard_;
  std::map<std::string, std::string> settings_;
};

TEST_F(ViewerProcess, ClipboardOnlyModePutsThePictureThereAndEnds) {
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(120, 90, 255, 255, 255));
  const Outcome outcome = Run({"?pic.bmp"});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  int width = 0, height = 0, brightness = 0;
  char mode[8] = {};
  const std::string described = PillowDescribes(clipboard_ / "bitmap.bmp");
  ASSERT_EQ(4, std::sscanf(described.c_str(), "%d %d %7s %d", &width, &height, mode, &brightness)) << described;
  EXPECT_EQ(120, width);
  EXPECT_EQ(90, height);
  EXPECT_STREQ("P", mode);
  EXPECT_GT(brightness, 600);  // white, dithered onto the standard palette
}

TEST_F(ViewerProcess, ClipboardOnlyModeWithoutANameCopiesTheStartPicture) {
  const Outcome outcome = Run({"?"});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("64 64 P", 0));
}

TEST_F(ViewerProcess, ClipboardOnlyModeFailsWhenNothingWasPut) {
  testenv::WriteFile(work_ / "broken.bmp", {'B', 'M', 1, 2, 3});
  for (const char* argument : {"?missing.bmp", "?broken.bmp", "?=fromclipboard"}) {
    SCOPED_TRACE(argument);
    const Outcome outcome = Run({argument});
    EXPECT_EQ(1, outcome.status) << outcome.errors;
    EXPECT_FALSE(std::filesystem::exists(clipboard_ / "bitmap.bmp"));
    EXPECT_NE(std::string::npos, outcome.errors.find("nothing was put on the clipboard")) << outcome.errors;
  }
}

TEST_F(ViewerProcess, OverlongWordsEndWithAMessageAndStatusOne) {
  const std::string tooLong(64, 'x');
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{tooLong}, {"?" + tooLong}, {"*", "1", "2", "3", "4", tooLong}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(1, outcome.status);
    EXPECT_NE(std::string::npos, outcome.errors.find("at most 63")) << outcome.errors;
  }
}

TEST_F(ViewerProcess, BadDisplayEndsWithAMessageAndStatusOne) {
  settings_["PM_DISPLAY"] = "no-such-display";
  const Outcome outcome = Run({});
  EXPECT_EQ(1, outcome.status);
  EXPECT_NE(std::string::npos, outcome.errors.find("WinInitialize")) << outcome.errors;
}

// A right drag in one viewer starts a copy that takes the picture from the
// clipboard and opens at the dropped rectangle. Both processes read the rest
// of the input script and write the same screenshot file. The copy must end
// last, so that the file shows its screen: after the drop the first viewer
// closes with a double-click on its system-menu box at (114, 382), a point
// of the desktop on the copy's screen, and the copy runs on for a second.
// The viewer is started under the bare word 0 "quilvo", and the working
// directory holds another program of that name: the copy must still be the
// viewer's own file.
TEST_F(ViewerProcess, RightDragStartsACopyAtTheDroppedPlace) {
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(100, 50, 255, 255, 255));
  const std::filesystem::path impostor = work_ / "quilvo";
  std::ofstream(impostor) << "#!/bin/sh\ntouch '" << (root_.path() / "impostor-ran").string() << "'\n";
  std::filesystem::permissions(impostor, std::filesystem::perms::owner_all);
  const std::filesystem::path script = root_.path() / "input.txt";
  std::ofstream(script) << "wait 300\ndown 2 200 250\nmoveby 75 40\nmoveby 75 40\nup 2\nwait 300\n"
                             "dblclick 1 114 382\nwait 1000\n";
  const std::filesystem::path shot = root_.path() / "screen.bmp";
  settings_["PM_INPUT"] = script.string();
  settings_["PM_SCREENSHOT"] = shot.string();
  const Outcome outcome = Run({"pic.bmp"}, "quilvo");
  ASSERT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("100 50 P", 0));

  // The copy's frame: (250, 180) to (578, 476); its picture's lower-left
  // corner at border 4 + margin 110, border 4 + button row 28 + margin 95.
  const int x0 = 250 + 4 + 110, y0 = 180 + 4 + 28 + 95;
  bool copyShown = false;
  for (int attempt = 0; attempt < 200 && !copyShown; ++attempt) {
    Screen screen;
    if (ReadScreen(shot, &screen)) {
      copyShown = !screen.IsBlack(x0, y0) && !screen.IsBlack(x0 + 99, y0 + 49) && screen.IsBlack(x0 - 1, y0) &&
                  screen.IsBlack(x0 + 100, y0 + 49);
    }
    if (!copyShown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(copyShown) << "no screenshot showing the copy's frame at the dropped place";
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "impostor-ran"));
}

}  // namespace
}  // namespace viewertest
