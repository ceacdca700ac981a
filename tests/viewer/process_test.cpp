// The viewer as a process: the clipboard-only mode, refused command lines,
// and the copy of the viewer started with the right mouse button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "isolated_env.h"
#include "option_checks.h"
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
    work_ = root_.root() / "c";
    clipboard_ = root_.root() / "clipboard";
    root_.Set("PM_METRICS", "640x480:4:20");
  }

  // Runs quilvo with the arguments in the working directory and waits;
  // wordZero is what the program gets as its word 0. Only the settings here
  // reach it: an input script or a screenshot of the test's own environment
  // does not.
  Outcome Run(const std::vector<std::string>& arguments, const std::string& wordZero = QUILVO_PROGRAM) {
    std::vector<std::string> words{wordZero};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const testenv::ProgramResult result = testenv::RunProgramAs(QUILVO_PROGRAM, words, root_.Entries(), work_.string());
    return Outcome{result.status, result.output};
  }

  // Pillow's reading of a BMP file: "width height mode brightness", the
  // brightness the sum of red, green and blue at (3, 3); or its error.
  static std::string PillowDescribes(const std::filesystem::path& file) {
    return testenv::RunProgram({"/usr/bin/python3", "-c",
                                "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                "print(im.size[0], im.size[1], im.mode, sum(im.convert('RGB').getpixel((3, 3))))",
                                file.string()})
        .output;
  }

  testenv::IsolatedEnvironment root_;
  std::filesystem::path work_;
  std::filesystem::path clipboard_;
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

TEST_F(ViewerProcess, ClipboardOnlyModeShowsAndPaintsNothing) {
  // The screen as the mode ends is the bare desktop: no frame was shown or
  // drawn, and the picture is on the clipboard all the same.
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(200, 150, 255, 255, 255));
  const std::filesystem::path shot = root_.root() / "screen.bmp";
  root_.Set("PM_SCREENSHOT", shot.string());
  const Outcome outcome = Run({"?pic.bmp"});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("200 150 P", 0));
  const std::string colours =
      testenv::RunProgram({"/usr/bin/python3", "-c",
                           "import sys; from PIL import Image; "
                           "print(len(Image.open(sys.argv[1]).convert('RGB').getcolors(1 << 24)))",
                           shot.string()})
          .output;
  EXPECT_EQ("1\n", colours);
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

// A clipboard file beyond the process's file-size limit (2 KB; the picture
// takes 10 KB) fails like a full disk: a message and status 1, and no part
// of a file is left in the clipboard's directory.
TEST_F(ViewerProcess, ClipboardOnlyModeBeyondTheFileSizeLimitSaysSo) {
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(120, 90, 255, 255, 255));
  testenv::ProgramSetup limited{root_.Entries(), work_.string()};
  limited.fileSizeLimit = 2 * 1024;
  const testenv::ProgramResult r = testenv::RunProgramWith({QUILVO_PROGRAM, "?pic.bmp"}, limited);
  EXPECT_EQ(1, r.status) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("could not take it")) << r.output;
  for (const auto& entry : std::filesystem::directory_iterator(clipboard_))
    EXPECT_EQ(entry.path().filename().string().find("bitmap"), std::string::npos) << entry.path();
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

// A folder whose path, with the picture's name, is over 150 characters long
// and holds blanks and non-ASCII characters, as file managers hand them over.
std::filesystem::path DeepFolder(const std::filesystem::path& base) {
  const std::filesystem::path folder =
      base / "Ferien 2025 – Strand und Meer" / "Ünïcödé Ördner mit Leerzeichen" / "noch eine Ebene tiefer";
  std::filesystem::create_directories(folder);
  return folder;
}

// The viewer shows the picture named by its host path and starts in its
// directory: the name button's first press lists that directory (A.BMP
// first), its second shows A.BMP. Screen points: the picture area's centre
// (264, 252); the name button at (300, 118).
TEST_F(ViewerProcess, AHostPathOpensThePictureAndTheButtonsBrowseItsDirectory) {
  const std::filesystem::path folder = DeepFolder(work_);
  const std::filesystem::path picture = folder / "IMG 20250801 123456 Strandbild mit Möwen.bmp";
  testenv::WriteFile(picture, SolidBmp8(120, 90, 255, 255, 255));
  testenv::WriteFile(folder / "A.BMP", SolidBmp8(100, 50, 255, 0, 0));
  ASSERT_GE(picture.string().size(), 150u);
  const std::filesystem::path first = root_.root() / "first.bmp";
  const std::filesystem::path last = root_.root() / "last.bmp";
  const std::filesystem::path script = root_.root() / "input.txt";
  std::ofstream(script) << "wait 300\nscreenshot " << first.string()
                        << "\nclick 1 300 118\nwait 200\nclick 1 300 118\nwait 400\nend\n";
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", last.string());
  for (const std::string& word : {picture.string(), std::filesystem::relative(picture, work_).string()}) {
    SCOPED_TRACE(word);
    std::filesystem::remove(first);
    std::filesystem::remove(last);
    const Outcome outcome = Run({word});
    ASSERT_EQ(0, outcome.status) << outcome.errors;
    Screen shown, browsed;
    ASSERT_TRUE(ReadScreen(first, &shown));
    ASSERT_TRUE(ReadScreen(last, &browsed));
    const RGB white = shown.At(264, 252), red = browsed.At(264, 252);
    EXPECT_GT(white.bRed + white.bGreen + white.bBlue, 600);
    EXPECT_GT(red.bRed, 200);
    EXPECT_LT(red.bGreen + red.bBlue, 100);
  }
}

// With the default drives a picture below the home directory is on H:; with
// drives that hold nothing of the path it is refused, saying why.
TEST_F(ViewerProcess, ClipboardOnlyModeTakesAHostPath) {
  root_.Set("PM_DRIVES", "");
  const std::filesystem::path picture = DeepFolder(root_.root() / "home") / "Blick über die Bucht (2).bmp";
  testenv::WriteFile(picture, SolidBmp8(120, 90, 255, 255, 255));
  const Outcome outcome = Run({"?" + picture.string()});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("120 90 P", 0));

  // A file whose name begins with "=" is read from the file, not taken from
  // the clipboard.
  const std::filesystem::path equals = picture.parent_path() / "=gleich.bmp";
  testenv::WriteFile(equals, SolidBmp8(60, 40, 255, 255, 255));
  const Outcome fromFile = Run({"?" + equals.string()});
  EXPECT_EQ(0, fromFile.status) << fromFile.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("60 40 P", 0));

  root_.Set("PM_DRIVES", "C=" + work_.string());
  const Outcome refused = Run({"?" + picture.string()});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos, refused.errors.find("no drive holds")) << refused.errors;
}

// With drives that hold none of the working directory, a name on the
// command line means the file there (by its host path), never the drive's
// file of that name; a name of no file there is refused, saying so.
TEST_F(ViewerProcess, ANameMeansTheFileInTheWorkingDirectory) {
  testenv::WriteFile(work_ / "p.bmp", SolidBmp8(60, 40, 255, 255, 255));  // C:'s own p.bmp and q.bmp
  testenv::WriteFile(work_ / "q.bmp", SolidBmp8(60, 40, 255, 255, 255));
  const std::filesystem::path photos = root_.root() / "photos";
  std::filesystem::create_directories(photos);
  testenv::WriteFile(photos / "p.bmp", SolidBmp8(120, 90, 255, 255, 255));
  work_ = photos;
  const Outcome shown = Run({"?p.bmp"});
  EXPECT_EQ(0, shown.status) << shown.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("120 90 P", 0));
  std::filesystem::remove(clipboard_ / "bitmap.bmp");
  const Outcome refused = Run({"?q.bmp"});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos, refused.errors.find("quilvo: no such file: q.bmp")) << refused.errors;
  EXPECT_FALSE(std::filesystem::exists(clipboard_ / "bitmap.bmp"));
}

// The options, and a picture file named like one, given as ./--help.
TEST_F(ViewerProcess, HelpVersionAndUnknownOptions) {
  testenv::ExpectStandardOptions(QUILVO_PROGRAM, "quilvo", "Quilvo 1.0");
  testenv::WriteFile(work_ / "--help", SolidBmp8(30, 20, 255, 255, 255));
  const Outcome picture = Run({"?./--help"});
  EXPECT_EQ(0, picture.status) << picture.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("30 20 P", 0));
}

TEST_F(ViewerProcess, AProgramPathOfAnyLengthRuns) {
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(40, 30, 255, 255, 255));
  const Outcome outcome = Run({"?pic.bmp"}, "/opt/" + std::string(300, 'p') + "/quilvo");
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ(0u, PillowDescribes(clipboard_ / "bitmap.bmp").rfind("40 30 P", 0));
}

// The viewer refuses a screen too small for its smallest frame (a picture
// area of 320 x 240 with the borders, the title bar and the button row),
// saying the size it takes; the clipboard-only mode shows no frame.
TEST_F(ViewerProcess, AScreenTooSmallForTheSmallestFrameIsRefusedWithTheSizeItTakes) {
  testenv::WriteFile(work_ / "pic.bmp", SolidBmp8(40, 30, 255, 255, 255));
  const struct {
    const char* metrics;
    bool ok;
  } cases[] = {{"104x104", false}, {"327x296", false}, {"328x295", false}, {"328x296", true},
               {"330x400:8:30", false}, {"336x324:8:30", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metrics);
    root_.Set("PM_METRICS", c.metrics);
    const Outcome outcome = Run({"pic.bmp"});
    EXPECT_EQ(c.ok ? 0 : 1, outcome.status) << outcome.errors;
    if (!c.ok) {
      EXPECT_NE(outcome.errors.find(std::string(c.metrics) == "330x400:8:30" ? "336x324" : "328x296"),
                std::string::npos)
          << outcome.errors;
    }
  }
  root_.Set("PM_METRICS", "104x104");
  EXPECT_EQ(0, Run({"?pic.bmp"}).status);
}

// A start rectangle smaller than the borders, title bar and button row still
// gets its first paint: the picture loads and the frame is fitted around it
// at the given corner, (50, 50): the 100 x 50 picture at border 4 + margin
// 110, border 4 + button row 28 + margin 95.
TEST_F(ViewerProcess, ATinyStartRectangleIsPaintedAndFitted) {
  testenv::WriteFile(work_ / "a.bmp", SolidBmp8(100, 50, 255, 255, 255));
  const std::filesystem::path script = root_.root() / "input.txt";
  std::ofstream(script) << "wait 300\nend\n";
  const std::filesystem::path shot = root_.root() / "screen.bmp";
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", shot.string());
  const Outcome outcome = Run({"a.bmp", "50", "50", "60", "60"});
  ASSERT_EQ(0, outcome.status) << outcome.errors;
  Screen screen;
  ASSERT_TRUE(ReadScreen(shot, &screen));
  const int x0 = 50 + 4 + 110, y0 = 50 + 4 + 28 + 95;
  EXPECT_FALSE(screen.IsBlack(x0, y0));
  EXPECT_FALSE(screen.IsBlack(x0 + 99, y0 + 49));
  EXPECT_TRUE(screen.IsBlack(x0 - 1, y0));
  EXPECT_TRUE(screen.IsBlack(x0 + 100, y0 + 49));
}

// A camera folder of 5000 pictures: the list holds them all. The start
// lists the folder, the name button shows entry 0, 4999 presses of ">|" (at
// (160, 118)) reach the last one, ZZZZ.BMP, and the name button shows it.
TEST_F(ViewerProcess, AFolderOfFiveThousandPicturesIsListedWhole) {
  testenv::WriteFile(work_ / "P00000.BMP", SolidBmp8(1, 1, 255, 255, 255));
  for (int i = 1; i < 4999; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%05d.BMP", i);
    std::filesystem::create_hard_link(work_ / "P00000.BMP", work_ / name);
  }
  testenv::WriteFile(work_ / "ZZZZ.BMP", SolidBmp8(100, 50, 255, 0, 0));
  const std::filesystem::path script = root_.root() / "input.txt";
  {
    std::ofstream lines(script);
    lines << "wait 200\nclick 1 300 118\n";
    for (int i = 0; i < 4999; ++i) lines << "click 1 160 118\n";
    lines << "click 1 300 118\nwait 300\nend\n";
  }
  const std::filesystem::path shot = root_.root() / "screen.bmp";
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", shot.string());
  const Outcome outcome = Run({});
  ASSERT_EQ(0, outcome.status) << outcome.errors;
  Screen screen;
  ASSERT_TRUE(ReadScreen(shot, &screen));
  const RGB shown = screen.At(264, 252);
  EXPECT_GT(shown.bRed, 200);
  EXPECT_LT(shown.bGreen + shown.bBlue, 100);
}

// What the viewer shows of its start picture is what a double-click copies,
// pel for pel: the picture, 64 x 64, stands at (232, 220) on the screen.
TEST_F(ViewerProcess, TheStartPictureShownIsTheStartPictureCopied) {
  const std::filesystem::path script = root_.root() / "input.txt";
  std::ofstream(script) << "wait 300\ndblclick 1 264 252\nwait 300\nend\n";
  const std::filesystem::path shot = root_.root() / "screen.bmp";
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", shot.string());
  const Outcome outcome = Run({});
  ASSERT_EQ(0, outcome.status) << outcome.errors;
  Screen screen, copied;
  ASSERT_TRUE(ReadScreen(shot, &screen));
  ASSERT_TRUE(ReadScreen(clipboard_ / "bitmap.bmp", &copied));
  ASSERT_EQ(64, copied.width);
  ASSERT_EQ(64, copied.height);
  int differing = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const RGB shown = screen.At(232 + x, 220 + y), copy = copied.At(x, y);
      differing += shown.bRed != copy.bRed || shown.bGreen != copy.bGreen || shown.bBlue != copy.bBlue;
    }
  }
  EXPECT_EQ(0, differing);
}

TEST_F(ViewerProcess, BadDisplayEndsWithAMessageAndStatusOne) {
  root_.Set("PM_DISPLAY", "no-such-display");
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
  const std::filesystem::path impostor = work_ / "quilvo";
  std::ofstream(impostor) << "#!/bin/sh\ntouch '" << (root_.root() / "impostor-ran").string() << "'\n";
  std::filesystem::permissions(impostor, std::filesystem::perms::owner_all);
  const std::filesystem::path script = root_.root() / "input.txt";
  std::ofstream(script) << "wait 300\ndown 2 200 250\nmoveby 75 40\nmoveby 75 40\nup 2\nwait 300\n"
                             "dblclick 1 114 382\nwait 1000\n";
  const std::filesystem::path shot = root_.root() / "screen.bmp";
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", shot.string());
  // Names with blanks and of exactly 63 characters reach the copy as their
  // short aliases, one word that fits.
  std::string name63 = "a picture named with exactly sixty-three characters ";
  name63.resize(59, 'x');
  name63 += ".bmp";
  for (const std::string& name : {std::string("pic.bmp"), std::string("my pic.bmp"), name63}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(shot);
    std::filesystem::remove(clipboard_ / "bitmap.bmp");
    testenv::WriteFile(work_ / name, SolidBmp8(100, 50, 255, 255, 255));
    const Outcome outcome = Run({name}, "quilvo");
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
    std::filesystem::remove(work_ / name);
  }
  EXPECT_FALSE(std::filesystem::exists(root_.root() / "impostor-ran"));
}

// A picture 32760 pels wide on an 800 x 600 screen: its frame's 16-bit size
// wrapped and the frame left the screen; now the picture is shrunk whole
// into a frame on the screen, and F11 shows it over the whole screen.
TEST_F(ViewerProcess, AVeryWidePictureIsShrunkOntoTheScreenAndShownFullScreen) {
  testenv::WriteFile(work_ / "wide.bmp", SolidBmp8(32760, 4, 0, 255, 0));
  const std::filesystem::path script = root_.root() / "input.txt";
  const std::filesystem::path windowed = root_.root() / "windowed.bmp", full = root_.root() / "full.bmp";
  std::ofstream(script) << "wait 300\nscreenshot " << windowed.string() << "\nkey f11\nwait 300\nend\n";
  root_.Set("PM_METRICS", "800x600:4:20");
  root_.Set("PM_INPUT", script.string());
  root_.Set("PM_SCREENSHOT", full.string());
  const Outcome outcome = Run({"wide.bmp"});
  ASSERT_EQ(0, outcome.status) << outcome.errors;
  auto green = [](const Screen& s, int x, int y) { return s.At(x, y).bGreen >= 219 && s.At(x, y).bRed == 0; };

  // 792 x 1 pels in a 792 x 240 area; the frame moved left onto the screen.
  Screen screen;
  ASSERT_TRUE(ReadScreen(windowed, &screen));
  const int row = 100 + 4 + 28 + 119;
  EXPECT_TRUE(green(screen, 4, row));
  EXPECT_TRUE(green(screen, 795, row));
  EXPECT_TRUE(screen.IsBlack(4, row - 1));
  EXPECT_TRUE(screen.IsBlack(4, row + 1));

  // Full screen: 800 x 1 pels in the middle of a black screen.
  ASSERT_TRUE(ReadScreen(full, &screen));
  EXPECT_TRUE(green(screen, 0, 299));
  EXPECT_TRUE(green(screen, 799, 299));
  EXPECT_TRUE(screen.IsBlack(0, 298));
  EXPECT_TRUE(screen.IsBlack(400, 590));
}

}  // namespace
}  // namespace viewertest
