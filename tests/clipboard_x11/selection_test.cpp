// The clipboard as the X CLIPBOARD selection, with xclip and Pillow as the
// judges: the viewer's copies are served as PNG and BMP that equal its
// bitmap, and stay after it ended; pictures other programs offer are taken
// as the viewer loads the same file; owners that misbehave give no bitmap
// within a bounded wait; handles follow the selection's content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap_maker.h"
#include "display/memory_ps.h"
#include "platform/platform.h"
#include "readers/clipboard_intake.h"
#include "readers/picture_formats.h"
#include "readers/reader.h"
#include "isolated_env.h"
#include "program_output.h"
#include "program_runner.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x_close_request.h"
#include "x_ping.h"
#include "x_probe.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Whether the readers take PNG files.
bool ReadersTakePng() {
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    for (const char* type : PictureFormatAt(i).mimeTypes) {
      if (type && std::string(type) == "image/png") return true;
    }
  }
  return false;
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer keeps freed memory for a while"
#else
#define SKIP_UNDER_SANITIZER()
#endif

// The holder's memory: an 8-bit picture of noise of 36 MB, and what the
// program itself, its libraries and X take (a few MB).
constexpr size_t kNoiseSide = 6000, kBitmap = kNoiseSide * kNoiseSide, kProgram = 16 << 20;

class ClipboardX11 : public ::testing::Test {
 protected:
  // The X selection, not the directory store, is the clipboard.
  ClipboardX11() { env_.Set("DISPLAY", server_.display()).Set("PM_DISPLAY", "x11").Set("PM_CLIPBOARD", "").Apply(); }

  void SetUp() override {
    for (const char* tool : {testenv::kXvfb, "/usr/bin/xclip", "/usr/bin/python3"}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is missing";
    }
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    ASSERT_EQ(Run({"/usr/bin/python3", SCRIPTS_DIR "/make_pictures.py", env_.root().string()}), 0);
  }

  void TearDown() override {
    if (hab_) WinTerminate(hab_);
    for (pid_t pid : started_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  // The exit status of a program.
  static int Run(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {}) {
    return testenv::RunProgram(argv, extra).status;
  }
  // What a program writes to its standard output.
  static std::string Output(const std::vector<std::string>& argv) {
    testenv::ProgramSetup apart;
    apart.streamsApart = true;
    return testenv::RunProgramWith(argv, apart).output;
  }
  // What xclip writes with the words given, for the CLIPBOARD selection.
  static std::string Clip(const std::vector<std::string>& words) {
    std::vector<std::string> argv = {"/usr/bin/xclip", "-selection", "clipboard"};
    argv.insert(argv.end(), words.begin(), words.end());
    return Output(argv);
  }
  // Starts a program in the background (ended when the test ends).
  pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
               const std::string& log = "") {
    const pid_t pid = testenv::StartProgram(argv[0], argv, extra, "", log);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  std::string Path(const std::string& name) const { return env_.Path(name); }

  // The viewer's clipboard-only mode on the X display.
  int ViewerCopies(const std::string& picture) { return Run({QUILVO_PATH, "?" + Path(picture)}); }
  // The viewer's bitmap of the picture, as the directory store keeps it.
  std::string ViewerBitmap(const std::string& picture) {
    const std::string store = Path("store-" + picture);
    Run({QUILVO_PATH, "?" + Path(picture)}, {"PM_DISPLAY=null", "PM_CLIPBOARD=" + store});
    return store + "/bitmap.bmp";
  }
  // Pillow reads both with the same pixels (b in a at the place x, y given).
  static void ExpectSamePixels(const std::string& a, const std::string& b, const std::vector<std::string>& at = {}) {
    std::vector<std::string> argv = {"/usr/bin/python3", JUDGE, "same-pixels", a, b};
    argv.insert(argv.end(), at.begin(), at.end());
    EXPECT_EQ(Run(argv), 0) << a << " " << b;
  }
  // Sends keys to the program's X windows.
  void Keys(const char* program, const std::string& keys) {
    for (::Window w : probe_.WindowsOfClass(program)) probe_.Keys(w, keys);
  }
  // The centre of the program's X window (its frame's), on the root window,
  // once it is shown.
  bool Centre(const char* program, int* x, int* y) {
    const ::Window window = probe_.AwaitWindowOfClass(program);
    if (window == 0) return false;
    const testenv::XGeometry g = probe_.GeometryOf(window);
    *x = g.x + g.width / 2;
    *y = g.y + g.height / 2;
    return true;
  }
  std::string Paste(const std::string& target, const std::string& name) {
    const std::string pasted = Clip({"-o", "-t", target});
    testenv::WriteFile(Path(name), std::vector<unsigned char>(pasted.begin(), pasted.end()));
    return Path(name);
  }
  // Another program (xclip) owns the selection with the file as the
  // target's value when this returns: xclip has said so, and the server
  // names a new owner.
  void Offer(const std::string& target, const std::string& file) {
    ::Display* probe = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(probe, nullptr);
    const Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
    const ::Window before = XGetSelectionOwner(probe, clipboard);
    const std::string log = Path("xclip-" + std::to_string(++offers_) + ".log");
    ASSERT_GT(Launch({"/usr/bin/xclip", "-i", "-verbose", "-selection", "clipboard", "-t", target, file}, {}, log), 0);
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
    auto text = [&] {
      const std::vector<unsigned char> bytes = testenv::ReadFile(log);
      return std::string(bytes.begin(), bytes.end());
    };
    while (text().find("Waiting for selection requests") == std::string::npos ||
           XGetSelectionOwner(probe, clipboard) == before || XGetSelectionOwner(probe, clipboard) == 0) {
      ASSERT_LT(Clock::now(), limit) << "xclip did not take the selection";
      usleep(5000);
    }
    XCloseDisplay(probe);
  }
  // The process directories of the program on this test's display.
  std::vector<fs::path> OnDisplay(const char* program) const {
    const std::string wanted = "DISPLAY=" + server_.display();
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::vector<unsigned char> comm = testenv::ReadFile(entry.path() / "comm");
      if (std::string(comm.begin(), comm.end()) != std::string(program) + "\n") continue;
      const std::vector<unsigned char> env = testenv::ReadFile(entry.path() / "environ");
      const std::string text(env.begin(), env.end());
      if (text.find(std::string(1, '\0') + wanted + '\0') != std::string::npos || text.rfind(wanted + '\0', 0) == 0)
        found.push_back(entry.path());
    }
    return found;
  }
  int CountOnDisplay(const char* program) const { return static_cast<int>(OnDisplay(program).size()); }
  // The count once it fell to most, or after 10 s: processes that end take
  // their time on a loaded machine.
  int CountFallsTo(const char* program, int most) const {
    for (int i = 0; i < 200 && CountOnDisplay(program) > most; ++i) usleep(50 * 1000);
    return CountOnDisplay(program);
  }
  // The viewer copies a picture of noise of kBitmap bytes and ends: its
  // holder's process directories.
  std::vector<fs::path> CopyNoise() {
    const std::string side = std::to_string(kNoiseSide);
    EXPECT_EQ(Run({"/usr/bin/python3", "-c",
                   "import os, sys\nfrom PIL import Image\nside = int(sys.argv[2])\n"
                   "im = Image.frombytes('P', (side, side), os.urandom(side * side))\n"
                   "im.putpalette(bytes(range(256)) * 3)\nim.save(sys.argv[1])",
                   Path("noise.bmp"), side}),
              0);
    EXPECT_EQ(ViewerCopies("noise.bmp"), 0);
    return OnDisplay("quilvo");
  }
  // The resident memory of a process, in bytes (0 when it is gone).
  static size_t Resident(const fs::path& process) {
    const std::vector<unsigned char> status = testenv::ReadFile(process / "status");
    const std::string text(status.begin(), status.end());
    const size_t at = text.find("VmRSS:");
    return at == std::string::npos ? 0 : std::stoul(text.substr(at + 6)) * 1024;
  }

  // The layer in this process, on the server, with the loader's decoder.
  void StartLayer() {
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, 0u);
    InstallClipboardDecoder();
  }
  HBITMAP Query() {
    EXPECT_TRUE(WinOpenClipbrd(hab_));
    const HBITMAP h = WinQueryClipbrdData(hab_, CF_BITMAP);
    WinCloseClipbrd(hab_);
    return h;
  }
  testenv::BitmapContents Loaded(const std::string& picture) {
    std::string path = Path(picture);
    SetPictureKind(ChoosePictureKind(path.data()));
    const HBITMAP hbm = LoadPictureBitmap(hab_, path.data());
    testenv::BitmapContents p = testenv::ReadBitmap(hab_, hbm);
    ReleaseBitmap(hbm);
    return p;
  }

  // Starts the tiler, lets copy put something on the clipboard, and after
  // a second and a half ends the tiler with F3 and hands its screenshot to
  // check.
  void RunTiler(const std::function<void()>& copy, const std::function<void(const std::string&)>& check) {
    const std::string shot = Path("tiler.bmp");
    const pid_t tiler = Launch({TESMAR_PATH, Path("save.bmp")}, {"PM_METRICS=1024x768:4:20", "PM_SCREENSHOT=" + shot});
    ASSERT_GT(tiler, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(Centre("tesmar", &x, &y));
    usleep(300 * 1000);  // the tiler has emptied the clipboard
    copy();
    usleep(1500 * 1000);  // the tiler polls once a second
    Keys("tesmar", "F3");
    // Ended: gone, or a zombie nobody has reaped yet.
    auto ended = [&] {
      const std::vector<unsigned char> stat = testenv::ReadFile("/proc/" + std::to_string(tiler) + "/stat");
      const std::string text(stat.begin(), stat.end());
      const size_t close = text.rfind(')');
      return close == std::string::npos || text.compare(close, 4, ") Z ") == 0;
    };
    for (int i = 0; i < 100 && !ended(); ++i) usleep(50 * 1000);
    ASSERT_TRUE(fs::exists(shot)) << "the tiler ended on F3 and wrote its screen";
    check(shot);
  }

  // The tiler's gallery took nothing in: cell 0's thumbnail box looks as
  // the empty cell 1's.
  static void ExpectNothingTakenIn(const std::string& shot) {
    const std::string top = std::to_string(768 - 364 - 120), bottom = std::to_string(768 - 364);
    EXPECT_EQ(Run({"/usr/bin/python3", JUDGE, "same-boxes", shot, "108," + top + ",268," + bottom,
                   "276," + top + ",436," + bottom}),
              0);
  }

  // Another program (xclip) takes the selection with some text: an owner
  // of the tests loses it and ends.
  void TakeSelectionAway() {
    testenv::WriteFile(Path("away.txt"), std::vector<unsigned char>{'a', 'w', 'a', 'y'});
    Offer("text/plain", Path("away.txt"));
  }

  // The tiler's gallery shows photo24.bmp's picture within about a second
  // as the viewer's bitmap of it: the 157 x 93 picture stands centred in
  // cell 0's thumbnail box, whose lower-left corner is at (108, 364) on the
  // screen of 768 rows.
  void TilerTakesIn(const std::function<void()>& copy, const char* shownAs = "photo24.bmp") {
    RunTiler(copy, [&](const std::string& shot) {
      ExpectSamePixels(shot, ViewerBitmap(shownAs), {"109", std::to_string(768 - 377 - 93)});
    });
  }

  testenv::XvfbServer server_{"1280x1024x24"};
  testenv::IsolatedEnvironment env_;
  testenv::XProbe probe_{server_.display()};
  std::vector<pid_t> started_;
  HAB hab_ = 0;
  int offers_ = 0;
};

TEST_F(ClipboardX11, TheViewersCopyIsServedAsPngAndBmpAfterItEnded) {
  ASSERT_EQ(ViewerCopies("photo24.bmp"), 0);  // the clipboard-only mode ends at once
  const std::string targets = Clip({"-o", "-t", "TARGETS"});
  EXPECT_NE(targets.find("image/png\n"), std::string::npos) << targets;
  EXPECT_NE(targets.find("image/bmp\n"), std::string::npos) << targets;
  const std::string bitmap = ViewerBitmap("photo24.bmp");
  ExpectSamePixels(Paste("image/png", "pasted.png"), bitmap);
  ExpectSamePixels(Paste("image/bmp", "pasted.bmp"), bitmap);
}

TEST_F(ClipboardX11, ADoubleClickInTheViewerCopiesItsPicture) {
  const pid_t viewer = Launch({QUILVO_PATH, Path("photo24.bmp")}, {"PM_METRICS=800x600:4:20"});
  ASSERT_GT(viewer, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(Centre("quilvo", &x, &y));
  // The picture area fills the middle of the viewer's frame.
  bool copied = false;
  for (int attempt = 0; attempt < 50 && !copied; ++attempt) {
    probe_.MoveTo(x, y);
    probe_.Click(1, 2, std::chrono::milliseconds(60));
    copied = Clip({"-o", "-t", "TARGETS"}).find("image/png") != std::string::npos;
    if (!copied) usleep(100 * 1000);
  }
  ASSERT_TRUE(copied);
  EXPECT_NE(Clip({"-o", "-t", "TARGETS"}).find("image/bmp"), std::string::npos);
  kill(viewer, SIGTERM);
  usleep(200 * 1000);
  ExpectSamePixels(Paste("image/png", "clicked.png"), ViewerBitmap("photo24.bmp"));  // after the viewer ended
}

TEST_F(ClipboardX11, TheTilerTakesTheViewersPictureThroughTheSelection) {
  TilerTakesIn([&] { ASSERT_EQ(ViewerCopies("photo24.bmp"), 0); });
}

TEST_F(ClipboardX11, TheTilerTakesAPngOfAnotherProgramAsTheViewerLoadsIt) {
  if (!ReadersTakePng()) GTEST_SKIP() << "the readers take no PNG files";
  TilerTakesIn([&] { Offer("image/png", Path("photo.png")); }, "photo.png");
}

TEST_F(ClipboardX11, TheTilerKeepsRunningAndTakesNothingFromAnOwnerThatNeverAnswers) {
  std::unique_ptr<testenv::ProgramWithOutput> owner;
  RunTiler(
      [&] {
        owner = std::make_unique<testenv::ProgramWithOutput>(std::vector<std::string>{MISBEHAVING_OWNER, "silent"});
        ASSERT_TRUE(owner->started());
        ASSERT_NE(owner->ReadLine(), "");
      },
      ExpectNothingTakenIn);
  if (owner) {
    TakeSelectionAway();
    owner->Wait();
  }
}

// A close while the tiler's import waits for an owner that never answers
// ends the tiler, which abandons the import (its window and its connection
// go with it), and the owner keeps the selection.
TEST_F(ClipboardX11, TheTilerEndsWhileAnOwnerLeavesItsRequestUnanswered) {
  const pid_t tiler = Launch({TESMAR_PATH, Path("save.bmp")}, {"PM_METRICS=1024x768:4:20"});
  ASSERT_GT(tiler, 0);
  const ::Window window = probe_.AwaitWindowOfClass("tesmar");
  ASSERT_NE(window, 0u);
  usleep(300 * 1000);  // the tiler has emptied the clipboard
  testenv::ProgramWithOutput owner({MISBEHAVING_OWNER, "silent"});
  ASSERT_TRUE(owner.started());
  ASSERT_EQ(owner.ReadLine(), "ready\n");
  ASSERT_EQ(owner.ReadLine(), "asked\n") << "the tiler's poll asked for no picture";
  ::Display* d = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(d, nullptr);
  testenv::SendCloseRequest(d, window);
  XCloseDisplay(d);
  int status = -1;
  for (int i = 0; i < 200 && waitpid(tiler, &status, WNOHANG) != tiler; ++i) usleep(50 * 1000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tiler did not end";
  std::erase(started_, tiler);
  EXPECT_NE(Clip({"-o", "-t", "TARGETS"}).find("image/png"), std::string::npos) << "the owner lost the selection";
  TakeSelectionAway();
  owner.Wait();
}

TEST_F(ClipboardX11, TheTilerAnswersPingsWhileASlowOwnerIsAsked) {
  std::unique_ptr<testenv::ProgramWithOutput> owner;
  RunTiler(
      [&] {
        ::Display* probe = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(probe, nullptr);
        ::Window tiler = 0;
        for (::Window w : probe_.WindowsOfClass("tesmar")) {
          if (probe_.Speaks(w, "_NET_WM_PING")) tiler = w;
        }
        ASSERT_NE(tiler, 0u);
        owner = std::make_unique<testenv::ProgramWithOutput>(std::vector<std::string>{MISBEHAVING_OWNER, "slow"});
        ASSERT_TRUE(owner->started());
        ASSERT_NE(owner->ReadLine(), "");
        // The tiler polls once a second: a poll that waited for the owner
        // (0.9 s an answer) would keep the pings waiting for seconds.
        const auto longest = testenv::LongestPingAnswer(probe, tiler, std::chrono::seconds(4), std::chrono::seconds(10));
        EXPECT_LT(longest, std::chrono::milliseconds(1000))
            << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
        XCloseDisplay(probe);
      },
      ExpectNothingTakenIn);
  if (owner) {
    TakeSelectionAway();
    owner->Wait();
  }
}

TEST_F(ClipboardX11, TheTilersStartLeavesAnotherProgramsTextOnTheClipboard) {
  if (Run({"/usr/bin/python3", "-c", "import gi; gi.require_version('Gtk', '3.0')"}) != 0)
    GTEST_SKIP() << "python3-gi with GTK 3 is missing";
  const std::string text = "Copied in an editor";
  testenv::ProgramWithOutput editor({"/usr/bin/python3", SCRIPTS_DIR "/gtk_text_owner.py", text});
  ASSERT_TRUE(editor.started());
  const std::string line = editor.ReadLine();
  int pid = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "ready %d", &pid), 1) << line;
  const std::vector<std::string> paste = {"-o"};
  for (int i = 0; i < 100 && Clip(paste) != text; ++i) usleep(50 * 1000);
  ASSERT_EQ(Clip(paste), text);
  RunTiler([&] { EXPECT_EQ(Clip(paste), text) << "while the tiler runs"; }, ExpectNothingTakenIn);
  EXPECT_EQ(Clip(paste), text) << "after the tiler ended";
  kill(pid, SIGTERM);
  editor.Wait();
}

TEST_F(ClipboardX11, APictureOnTheClipboardBeforeTheTilersStartStaysThereAndIsNotTakenIn) {
  if (!ReadersTakePng()) GTEST_SKIP() << "the readers take no PNG files";
  Offer("image/png", Path("photo.png"));
  RunTiler([] {}, ExpectNothingTakenIn);
  EXPECT_NE(Clip({"-o", "-t", "TARGETS"}).find("image/png"), std::string::npos);
  ExpectSamePixels(Paste("image/png", "still.png"), Path("photo.png"));
}

TEST_F(ClipboardX11, TwelveMegapixelsTravelBothWays) {
  ASSERT_EQ(ViewerCopies("big.bmp"), 0);
  const std::string bitmap = ViewerBitmap("big.bmp");
  ExpectSamePixels(Paste("image/png", "big.png"), bitmap);
  ExpectSamePixels(Paste("image/bmp", "big-pasted.bmp"), bitmap);

  StartLayer();
  Offer("image/bmp", Path("big.bmp"));
  const HBITMAP h = Query();
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(testenv::ReadBitmap(hab_, h) == Loaded("big.bmp"));
}

// The holder keeps the bitmap it serves and one value at most: not the
// viewer's own picture beside the copy, nor every value it was asked for.
TEST_F(ClipboardX11, AHolderHoldsItsBitmapAndOneValue) {
  SKIP_UNDER_SANITIZER();
  const std::vector<fs::path> holders = CopyNoise();
  ASSERT_EQ(holders.size(), 1u);
  const size_t started = Resident(holders[0]);
  EXPECT_LT(started, kBitmap + kBitmap / 2 + kProgram) << started;
  for (const char* target : {"image/png", "image/bmp", "application/x-pm-bitmap"}) {
    Paste(target, "pasted");
    const size_t after = Resident(holders[0]);
    EXPECT_LT(after, 2 * kBitmap + kBitmap / 2 + kProgram) << target << " " << after;
  }
}

// A clipboard manager that fetches every target of a copy and never takes
// the selection over leaves the holder running: a few seconds after the
// fetch it holds the bitmap alone, and each paste after makes its value and
// drops it.
TEST_F(ClipboardX11, AHolderFetchedByAManagerThatNeverTakesOverKeepsOnlyItsBitmap) {
  SKIP_UNDER_SANITIZER();
  const std::vector<fs::path> holders = CopyNoise();
  ASSERT_EQ(holders.size(), 1u);
  for (const std::string& target : testenv::Split(Clip({"-o", "-t", "TARGETS"}), '\n')) {
    if (target != "TARGETS" && target != "TIMESTAMP") Paste(target, "fetched");
  }
  auto settles = [&] {
    for (int i = 0; i < 300 && Resident(holders[0]) >= kBitmap + kProgram; ++i) usleep(50 * 1000);
    return Resident(holders[0]);
  };
  EXPECT_LT(settles(), kBitmap + kProgram) << "after the fetch";
  ExpectSamePixels(Paste("image/png", "later.png"), ViewerBitmap("noise.bmp"));
  EXPECT_LT(settles(), kBitmap + kProgram) << "after a later paste";
  EXPECT_EQ(CountOnDisplay("quilvo"), 1);  // still serving
}

TEST_F(ClipboardX11, PicturesOfOtherProgramsAreTakenAsTheViewerLoadsThem) {
  StartLayer();
  const struct {
    const char* target;
    const char* offered;
    const char* likeFile;
  } cases[] = {
      {"image/bmp", "photo24.bmp", "photo24.bmp"},
      {"image/x-MS-bmp", "photo24.bmp", "photo24.bmp"},
      {"image/jpeg", "photo.jpg", "photo.jpg"},
      {"image/png", "photo.png", "photo.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    if (std::string(c.target) == "image/png" && !ReadersTakePng()) continue;
    Offer(c.target, Path(c.offered));
    const HBITMAP h = Query();
    ASSERT_NE(h, 0u);
    const testenv::BitmapContents got = testenv::ReadBitmap(hab_, h), want = Loaded(c.likeFile);
    EXPECT_TRUE(got == want) << got.header.cx << "x" << got.header.cy << " " << got.header.cBitCount << " vs "
                             << want.header.cx << "x" << want.header.cy << " " << want.header.cBitCount << " rows "
                             << (got.rows == want.rows);
  }
}

TEST_F(ClipboardX11, AnotherViewersCopyIsTakenExactly) {
  ASSERT_EQ(ViewerCopies("photo24.bmp"), 0);
  StartLayer();
  const HBITMAP h = Query();  // the layer's own form, from the holder
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(testenv::ReadBitmap(hab_, h) == Loaded("photo24.bmp"));
}

TEST_F(ClipboardX11, HandlesFollowTheSelection) {
  StartLayer();
  Offer("image/bmp", Path("photo24.bmp"));
  const HBITMAP first = Query();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Query(), first);  // the same content: the same handle
  Offer("image/bmp", Path("photo24.bmp"));
  const HBITMAP second = Query();
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);  // the same picture put there again is new

  // This process's own content is answered with its own bitmap.
  std::string path = Path("photo.jpg");
  SetPictureKind(ChoosePictureKind(path.data()));
  const HBITMAP mine = LoadPictureBitmap(hab_, path.data());
  ForgetBitmap(mine);
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  ASSERT_TRUE(WinSetClipbrdData(hab_, mine, CF_BITMAP, CFI_HANDLE));
  WinCloseClipbrd(hab_);
  EXPECT_EQ(Query(), mine);
  const std::string targets = Clip({"-o", "-t", "TARGETS"});
  EXPECT_NE(targets.find("image/png"), std::string::npos);

  ASSERT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_TRUE(WinEmptyClipbrd(hab_));
  EXPECT_EQ(WinQueryClipbrdData(hab_, CF_BITMAP), 0u);
  WinCloseClipbrd(hab_);
}

TEST_F(ClipboardX11, AtMostOneHolderIsLeft) {
  ASSERT_EQ(ViewerCopies("photo24.bmp"), 0);
  ASSERT_EQ(ViewerCopies("photo.jpg"), 0);
  EXPECT_EQ(CountFallsTo("quilvo", 1), 1);
  Offer("image/bmp", Path("photo24.bmp"));  // another program takes the selection
  EXPECT_EQ(CountFallsTo("quilvo", 0), 0);
}

TEST_F(ClipboardX11, AClipboardManagerIsHandedTheCopy) {
  testenv::ProgramWithOutput manager({CLIPBOARD_MANAGER});
  ASSERT_TRUE(manager.started());
  const std::string ready = manager.ReadLine();
  int pid = 0;
  ASSERT_EQ(std::sscanf(ready.c_str(), "ready %d", &pid), 1) << ready;
  ASSERT_EQ(ViewerCopies("photo24.bmp"), 0);
  const std::string line = manager.ReadLine();  // the holder asked it to save
  ASSERT_NE(line, "");
  EXPECT_EQ(line.rfind("saved ", 0), 0u) << line;
  EXPECT_NE(line, "saved 0\n");
  EXPECT_EQ(CountFallsTo("quilvo", 0), 0);  // the holder ended: the manager holds the picture
  ExpectSamePixels(Paste("image/png", "managed.png"), ViewerBitmap("photo24.bmp"));
  kill(pid, SIGTERM);
  manager.Wait();
}

TEST_F(ClipboardX11, OwnersThatMisbehaveGiveNoBitmapInABoundedTime) {
  StartLayer();
  for (const char* mode : {"silent", "garbage", "huge", "truncated", "slow"}) {
    SCOPED_TRACE(mode);
    testenv::ProgramWithOutput owner({MISBEHAVING_OWNER, mode});
    ASSERT_TRUE(owner.started());
    ASSERT_NE(owner.ReadLine(), "");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Query(), 0u);
    // All the requests for one content within 2 s (a slow owner answers
    // nine targets in 9 s).
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
    const Clock::time_point again = Clock::now();
    EXPECT_EQ(Query(), 0u);  // the same content is not asked for again
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(100));
    TakeSelectionAway();
    owner.Wait();
  }
}

}  // namespace
