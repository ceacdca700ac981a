// The tiler as a program: its start-up refusals, its default save path, and
// a picture passed from the viewer through the shared clipboard, shown within
// about a second.
#include <fstream>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gallery_grid.h"
#include "isolated_env.h"
#include "option_checks.h"
#include "run_program.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;
using tilertest::RunProgram;

// A temporary world for one run: the isolated environment with the
// tiler's screen, drive C (OS2/BITMAP in it) and the root, the home's
// own configuration folder, and the working directory.
struct World {
  testenv::IsolatedEnvironment env;
  fs::path work = env.root() / "work";
  fs::path clipboard = env.Path("clipboard");
  fs::path driveC = env.Path("c");
  World() {
    fs::create_directories(work);
    fs::create_directories(driveC / "OS2" / "BITMAP");
    env.Set("PM_METRICS", "1024x768:4:20")
        .Set("PM_DRIVES", "C=" + driveC.string() + ";Z=/")
        .Set("XDG_CONFIG_HOME", env.Path("home") + "/.config");
  }
  // The settings for a program, with the input script given (none: empty).
  std::vector<std::string> Environment(const std::string& script = "") const {
    if (script.empty()) return env.Entries();
    testenv::WriteFile(env.root() / "input.txt", std::vector<unsigned char>(script.begin(), script.end()));
    return env.Entries({"PM_INPUT=" + env.Path("input.txt")});
  }
};

// A save path of at most 63 characters is taken as it is; a longer one is a
// host path, of any length, in an existing directory, and is refused
// otherwise.
TEST(TilerProgramTest, ALongSavePathIsAHostPathInAnExistingDirectory) {
  World world;
  const fs::path folder = world.env.root() / "Ferien 2025 – Strand" / "Ünïcödé Ördner mit Leerzeichen";
  fs::create_directories(folder);
  const fs::path target = folder / ("Komposition mit einem langen Namen " + std::string(60, 'k') + ".bmp");
  const std::string play = "key f2\nkey f4\nwait 100\nkey f3\n";
  // A long word in the drives' form goes through the drive map.
  const std::string onDrive = "SHOT-" + std::string(60, 's') + ".BMP";
  struct Case {
    std::string word;
    fs::path saved;
  } cases[] = {
      {target.string(), target},
      {fs::relative(target, world.work).string(), target},
      {"C:\\OS2\\BITMAP\\" + onDrive, world.driveC / "OS2" / "BITMAP" / onDrive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    fs::remove(c.saved);
    const tilertest::ProgramResult saved = RunProgram({TESMAR_PATH, c.word}, world.Environment(play), world.work);
    EXPECT_EQ(saved.status, 0) << saved.output;
    ASSERT_TRUE(fs::exists(c.saved)) << saved.output;
    EXPECT_EQ(fs::file_size(c.saved), 794u + GalleryWidth * GalleryHeight);
  }
  const std::string longest(63, 'a');
  const tilertest::ProgramResult fits = RunProgram({TESMAR_PATH, longest}, world.Environment(), world.work);
  EXPECT_EQ(fits.status, 0) << fits.output;
  for (const std::string& word : {"missing/" + longest, "C:\\MISSING\\" + longest}) {
    SCOPED_TRACE(word);
    const tilertest::ProgramResult refused = RunProgram({TESMAR_PATH, word}, world.Environment(), world.work);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("longer than 63 characters and not in an existing directory"), std::string::npos)
        << refused.output;
  }
}

// With drives that hold none of the working directory, a save name means
// the file there, never the drive's file of that name.
TEST(TilerProgramTest, ASaveNameMeansTheFileInTheWorkingDirectory) {
  World world;
  world.env.Set("PM_DRIVES", "C=" + world.driveC.string());
  const tilertest::ProgramResult r =
      RunProgram({TESMAR_PATH, "SHOT.BMP"}, world.Environment("key f2\nkey f4\nwait 100\nkey f3\n"), world.work);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(world.work / "SHOT.BMP")) << r.output;
  EXPECT_FALSE(fs::exists(world.driveC / "SHOT.BMP"));
}

// A save beyond the process's file-size limit (50 KB; the capture is 323 KB)
// fails like a full disk: the tiler says so and runs on to its F3, the
// earlier file stays and no temporary file is left.
TEST(TilerProgramTest, ASaveBeyondTheFileSizeLimitIsReportedAndTheTilerRunsOn) {
  World world;
  const fs::path target = world.work / "SHOT.BMP";
  const std::vector<unsigned char> earlier(5000, 0x5A);
  testenv::WriteFile(target, earlier);
  testenv::ProgramSetup limited{world.Environment("key f2\nkey f4\nwait 100\nkey f3\n"), world.work.string()};
  limited.fileSizeLimit = 50 * 1024;
  const tilertest::ProgramResult r = testenv::RunProgramWith({TESMAR_PATH, target.string()}, limited);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("message box [Tesmar 1.0]: The picture could not be saved to " + target.string() +
                          ": it is larger than the file-size limit allows."),
            std::string::npos)
      << r.output;
  EXPECT_EQ(testenv::ReadFile(target), earlier);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(world.work)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"SHOT.BMP"});
}

TEST(TilerProgramTest, HelpVersionAndUnknownOptions) {
  testenv::ExpectStandardOptions(TESMAR_PATH, "tesmar", "Tesmar 1.0");
}

TEST(TilerProgramTest, AWindowSystemThatCannotStartEndsWithStatusOne) {
  World world;
  world.env.Set("PM_METRICS", "huge");
  const tilertest::ProgramResult r = RunProgram({TESMAR_PATH}, world.Environment(), world.work);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("tesmar: cannot start: WinInitialize failed"), std::string::npos) << r.output;
}

// Where the user has a pictures folder, the composition goes there.
TEST(TilerProgramTest, WithoutAnArgumentPlaySavesToThePicturesFolder) {
  World world;
  const fs::path pictures = world.env.root() / "home" / "Bilder";
  fs::create_directories(pictures);
  fs::create_directories(world.env.root() / "home" / ".config");
  std::ofstream(world.env.root() / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const tilertest::ProgramResult r =
      RunProgram({TESMAR_PATH}, world.Environment("key f2\nkey f4\nwait 100\nkey f3\n"), world.work);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(fs::exists(pictures / "ZIRERARE.BMP")) << r.output;
  EXPECT_EQ(fs::file_size(pictures / "ZIRERARE.BMP"), 794u + GalleryWidth * GalleryHeight);
  EXPECT_FALSE(fs::exists(world.driveC / "OS2" / "BITMAP" / "ZIRERARE.BMP"));
}

// Without a pictures folder, the default path of the drives.
TEST(TilerProgramTest, WithoutAnArgumentPlaySavesToTheSystemDrive) {
  World world;
  const tilertest::ProgramResult r =
      RunProgram({TESMAR_PATH}, world.Environment("key f2\nkey f4\nwait 100\nkey f3\n"), world.work);
  EXPECT_EQ(r.status, 0) << r.output;
  const fs::path saved = world.driveC / "OS2" / "BITMAP" / "ZIRERARE.BMP";
  ASSERT_TRUE(fs::exists(saved)) << r.output;
  EXPECT_EQ(fs::file_size(saved), 794u + GalleryWidth * GalleryHeight);
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A w x h picture, red rising to the right and green upwards, by Pillow.
void MakePicture(const fs::path& file, int w, int h) {
  const std::string code =
      "import sys\nfrom PIL import Image\nw, h = int(sys.argv[2]), int(sys.argv[3])\n"
      "red = Image.linear_gradient('L').transpose(Image.Transpose.ROTATE_90).resize((w, h))\n"
      "green = Image.linear_gradient('L').resize((w, h))\n"
      "Image.merge('RGB', (red, green, Image.new('L', (w, h), 128))).save(sys.argv[1])\n";
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", code, file.string(), std::to_string(w), std::to_string(h)}).status,
            0);
}

// Pictures 3000 pels wide and as wide as a picture can be, put on the
// clipboard by the viewer: the tiler's thumbnail of each stays inside cell
// 0's box, judged by Pillow against the empty gallery.
TEST(TilerProgramTest, ThumbnailsOfTheWidestPicturesStayInTheirBoxes) {
#ifndef QUILVO_PATH
  GTEST_SKIP() << "the viewer quilvo is not part of this build";
#else
  struct Case {
    int w, h;
  } cases[] = {{3000, 2000}, {32767, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    World world;
    MakePicture(world.work / "wide.bmp", c.w, c.h);
    MakePicture(world.work / "before.bmp", 40, 30);
    const fs::path store = world.clipboard / "bitmap.bmp";
    ASSERT_EQ(RunProgram({QUILVO_PATH, "?before.bmp"}, world.Environment(), world.work).status, 0);
    // The empty gallery before the first clipboard poll, the gallery once
    // the picture is taken in; the client area starts at (104, 104) on the
    // 1024 x 768 screen.
    const fs::path empty = world.env.root() / "empty.bmp";
    const fs::path shown = world.env.root() / "shown.bmp";
    const std::string script =
        "wait 300\nscreenshot " + empty.string() + "\nwait 5000\nscreenshot " + shown.string() + "\nkey f3\n";
    tilertest::ProgramResult tiler;
    std::thread running([&] { tiler = RunProgram({TESMAR_PATH}, world.Environment(script), world.work); });
    const bool emptied = WaitFor([&] { return !fs::exists(store); });  // the tiler has started
    tilertest::ProgramResult viewer;
    if (emptied) viewer = RunProgram({QUILVO_PATH, "?wide.bmp"}, world.Environment(), world.work);
    running.join();
    ASSERT_TRUE(emptied);
    ASSERT_EQ(viewer.status, 0) << viewer.output;
    ASSERT_EQ(tiler.status, 0) << tiler.output;
    const LONG left = 104 + ThumbnailInset;
    const LONG bottom = 104 + 2 * CellHeight + ThumbnailInset;  // cell 0, the top row
    const std::string box = std::to_string(left) + "," + std::to_string(768 - bottom - ThumbnailHeight) + "," +
                            std::to_string(left + ThumbnailWidth) + "," + std::to_string(768 - bottom);
    const tilertest::ProgramResult check =
        RunProgram({"/usr/bin/python3", JUDGE, "cells", empty.string(), shown.string(), box});
    EXPECT_EQ(check.status, 0) << check.output;
  }
#endif
}

TEST(TilerProgramTest, APictureFromTheViewerIsTakenInThroughTheClipboard) {
#ifndef QUILVO_PATH
  GTEST_SKIP() << "the viewer quilvo is not part of this build";
#else
  World world;
  MakePicture(world.work / "before.bmp", 40, 30);
  MakePicture(world.work / "picture.bmp", 96, 72);
  const fs::path store = world.clipboard / "bitmap.bmp";
  const std::vector<std::string> env = world.Environment();
  ASSERT_EQ(RunProgram({QUILVO_PATH, "?before.bmp"}, env, world.work).status, 0);
  ASSERT_TRUE(fs::exists(store)) << "the viewer left a picture on the clipboard";

  // A screenshot every 100 ms for 4 s, then cell 0 is clicked (its centre on
  // the screen: the client area starts at (104, 104)).
  std::string script;
  std::vector<std::string> shots;
  for (int i = 0; i < 40; ++i) {
    shots.push_back((world.env.root() / ("shot" + std::to_string(i) + ".bmp")).string());
    script += "wait 100\nscreenshot " + shots.back() + "\n";
  }
  script +=
      "click 1 184 420\n"
      "press ctrl\nkey f4\nrelease ctrl\n"
      "key f2\nkey f4\nwait 100\n"
      "key f3\n";
  const fs::path capture = world.work / "CAPTURE.BMP";
  std::vector<std::string> tilerEnv = world.Environment(script);
  tilertest::ProgramResult tiler;
  std::thread running([&] { tiler = RunProgram({TESMAR_PATH, capture.string()}, tilerEnv, world.work); });
  const bool emptied = WaitFor([&] { return !fs::exists(store); });
  tilertest::ProgramResult viewer;
  if (emptied) viewer = RunProgram({QUILVO_PATH, "?picture.bmp"}, env, world.work);
  running.join();
  ASSERT_TRUE(emptied) << "the tiler empties the clipboard when it starts";
  ASSERT_EQ(viewer.status, 0) << viewer.output;
  ASSERT_EQ(tiler.status, 0) << tiler.output;

  const fs::path slot = world.work / "RURADURA.BMP";
  ASSERT_TRUE(fs::exists(slot)) << "the picture was taken into slot 0 and saved: " << tiler.output;
  ASSERT_TRUE(fs::exists(capture)) << tiler.output;
  // The 96 x 72 thumbnail stands centred in cell 0's box: at (140, 388) on
  // the screen, whose top row is y = 767.
  std::vector<std::string> intake = {"/usr/bin/python3", JUDGE, "intake", store.string(), "1500", "140",
                                     std::to_string(768 - 388 - 72)};
  intake.insert(intake.end(), shots.begin(), shots.end());
  const tilertest::ProgramResult taken = RunProgram(intake);
  EXPECT_EQ(taken.status, 0) << "taken in within about a second: " << taken.output;
  const tilertest::ProgramResult check = RunProgram(
      {"/usr/bin/python3", JUDGE, "exchange", store.string(), slot.string(),
       capture.string()});
  EXPECT_EQ(check.status, 0) << check.output;
#endif
}

}  // namespace
