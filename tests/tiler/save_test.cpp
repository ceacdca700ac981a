// The savers: files checked by Pillow against what the board and the window
// hold, the slot file names, and failing saves that leave an earlier file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "call_log.h"
#include "gallery_grid.h"
#include "graphics/limits.h"
#include "run_program.h"
#include "savers.h"
#include "test_env.h"
#include "tiler_environment.h"
#include "tiler_state.h"
#include "tiler_test_support.h"
#include "windows/message_box_log.h"

namespace {

namespace fs = std::filesystem;
using tilertest::SendKey;

uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x * 5 + y * 11); }

void CtrlF4() { tilertest::WithCtrl(VK_F4); }

std::vector<unsigned char> Bytes(const fs::path& p) { return testenv::ReadFile(p); }

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tilertest::ResetTiler();
    tilertest::ClearCalls();
    for (const auto& entry : fs::directory_iterator(tilertest::WorkDir())) fs::remove_all(entry.path());
  }
  void TearDown() override { tilertest::ResetTiler(); }
  // The file a slot's picture saves to, checked by Pillow.
  void ExpectSlotFile(SHORT s, const char* name) {
    const fs::path file = tilertest::WorkDir() / name;
    ASSERT_TRUE(fs::exists(file)) << name;
    const HBITMAP bitmap = Tiler.board.slots[s].bitmap;
    BITMAPINFOHEADER header = {};
    header.cbFix = sizeof header;
    GpiQueryBitmapParameters(bitmap, &header);
    EXPECT_EQ(tilertest::CheckBmpWithPillow(file.string(), header.cx, header.cy, tilertest::BitmapPels(bitmap),
                                            tilertest::BitmapColourTable(bitmap)),
              "");
  }
};

TEST_F(SaveTest, SlotFilesAreNamedAfterTheirSlot) {
  const char* names[] = {"RURADURA.BMP", "RURADURB.BMP", "RURADURC.BMP", "RURADURD.BMP", "RURADURE.BMP",
                         "RURADURF.BMP", "RURADURG.BMP", "RURADURH.BMP", "RURADURI.BMP", "RURADURJ.BMP",
                         "RURADURK.BMP", "RURADURL.BMP", "RURADURM.BMP", "RURADURN.BMP", "RURADURO.BMP"};
  for (SHORT s = 0; s < BoardSlots; ++s) {
    SCOPED_TRACE(s);
    BuildSlotFileName(s);
    EXPECT_STREQ(Tiler.slotFile, names[s]);
  }
}

TEST_F(SaveTest, CtrlF4SavesTheSelectedPictureToItsSlotFile) {
  const HBITMAP small = tilertest::MakeBitmap(3, 2, Pattern);
  const HBITMAP other = tilertest::MakeBitmap(37, 21, Pattern);
  tilertest::TakeIn(small);
  for (int i = 1; i < 15; ++i) tilertest::TakeIn(other);
  testenv::WriteFile(tilertest::WorkDir() / "RURADURA.BMP", {'o', 'l', 'd'});

  Tiler.board.selected = 0;
  CtrlF4();
  ExpectSlotFile(0, "RURADURA.BMP");
  EXPECT_EQ(fs::file_size(tilertest::WorkDir() / "RURADURA.BMP"), 802u) << "3 x 2: rows of 4 bytes";
  Tiler.board.selected = 14;
  CtrlF4();
  ExpectSlotFile(14, "RURADURO.BMP");
  EXPECT_EQ(Listing(tilertest::WorkDir()), (std::vector<std::string>{"RURADURA.BMP", "RURADURO.BMP"}));
  EXPECT_TRUE(win::MessageBoxLog().empty()) << "a save that works stays silent";
  for (HBITMAP b : {small, other}) GpiDeleteBitmap(b);
}

TEST_F(SaveTest, TheWindowCaptureHoldsWhatTheWindowShows) {
  const HBITMAP tile = tilertest::MakeBitmap(64, 64, Pattern);
  const HBITMAP picture = tilertest::MakeBitmap(90, 70, [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
  struct Case {
    const char* name;
    USHORT modeKey;
    LONG w, h;
  } cases[] = {{"in the window", VK_F2, GalleryWidth, GalleryHeight}, {"over the desktop", VK_F5, 1024, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tilertest::ResetTiler();
    tilertest::TakeIn(tile);
    tilertest::TakeIn(picture);
    Tiler.board.tile = 0;
    Tiler.board.slots[1].place = RECTL{100, 50, 190, 120};
    testenv::WriteFile(tilertest::CapturePath(), {'o', 'l', 'd'});
    SendKey(c.modeKey, true);
    SendKey(VK_F4, true);
    EXPECT_EQ(Tiler.savePending, 1);
    WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
    EXPECT_EQ(Tiler.savePending, 0);
    LONG width = 0;
    LONG height = 0;
    const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
    ASSERT_EQ(width, c.w);
    ASSERT_EQ(height, c.h);
    const HBITMAP blank = tilertest::MakeBlankBitmap(1, 1, 8);
    EXPECT_EQ(fs::file_size(tilertest::CapturePath()), 794u + c.w * c.h);
    EXPECT_EQ(tilertest::CheckBmpWithPillow(tilertest::CapturePath(), c.w, c.h, shown,
                                            tilertest::BitmapColourTable(blank)),
              "");
    GpiDeleteBitmap(blank);
  }
  EXPECT_TRUE(win::MessageBoxLog().empty());
  for (HBITMAP b : {tile, picture}) GpiDeleteBitmap(b);
}

TEST_F(SaveTest, AFailedSaveTellsTheUserAndNamesTheFile) {
  const HBITMAP grey = tilertest::MakeBlankBitmap(8, 8, 4);
  tilertest::TakeIn(grey);
  testenv::WriteFile(tilertest::WorkDir() / "RURADURA.BMP", {'o', 'l', 'd'});
  Tiler.board.selected = 0;
  CtrlF4();
  EXPECT_EQ(Bytes(tilertest::WorkDir() / "RURADURA.BMP"), (std::vector<unsigned char>{'o', 'l', 'd'}))
      << "a 4-bit picture writes nothing";
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].text,
            "The picture could not be saved to RURADURA.BMP: only 8-bit pictures can be saved.");
  EXPECT_EQ(win::MessageBoxLog()[0].caption, "Tesmar 1.0");

  std::strcpy(Tiler.pictureFile, (tilertest::WorkDir() / "missing" / "SHOT.BMP").c_str());
  SendKey(VK_F2, true);
  SendKey(VK_F4, true);
  WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
  ASSERT_EQ(win::MessageBoxLog().size(), 2u);
  EXPECT_NE(win::MessageBoxLog()[1].text.find("missing"), std::string::npos);
  EXPECT_EQ(win::MessageBoxLog()[1].text.find("8-bit"), std::string::npos) << "a failed write gives no depth";
  EXPECT_EQ(Listing(tilertest::WorkDir()), std::vector<std::string>{"RURADURA.BMP"});
  GpiDeleteBitmap(grey);
}

// Runs a slot save in a child process prepared by prepare; its exit status
// is the saver's result.
int SaveInChild(HBITMAP bitmap, const std::string& file, void (*prepare)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    prepare();
    _exit(SaveSlotImage(Tiler.anchorBlock, bitmap, file.c_str()));
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void SmallFileSizeLimit() {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// An unprivileged user, for whom the directory's permissions hold.
void Unprivileged() {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
}

TEST_F(SaveTest, AFailingSaveLeavesTheEarlierFileIntact) {
  const HBITMAP picture = tilertest::MakeBitmap(200, 100, Pattern);
  tilertest::TakeIn(picture);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  const fs::path dir = tilertest::WorkDir() / "pictures";
  fs::create_directories(dir);
  const fs::path file = dir / "KEEP.BMP";
  const std::vector<unsigned char> earlier(5000, 0x5A);
  struct Case {
    const char* name;
    void (*prepare)();
    fs::perms dirPerms;
    fs::perms filePerms;
  } cases[] = {
      {"a full disk", SmallFileSizeLimit, fs::perms::owner_all, fs::perms(0644)},
      {"an unwritable directory", Unprivileged, fs::perms(0555), fs::perms(0644)},
      {"a read-only file", Unprivileged, fs::perms(0777), fs::perms(0444)},
      {"a read-only file, for the superuser too", [] {}, fs::perms(0777), fs::perms(0444)},
  };
  fs::permissions(tilertest::Root(), fs::perms(0755));
  fs::permissions(tilertest::WorkDir(), fs::perms(0755));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::WriteFile(file, earlier);
    fs::permissions(file, c.filePerms);
    fs::permissions(dir, c.dirPerms);
    EXPECT_EQ(SaveInChild(copy, file.string(), c.prepare), 0);
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"KEEP.BMP"}) << "no temporary file is left";
  }
  fs::permissions(tilertest::Root(), fs::perms::owner_all);
  EXPECT_EQ(SaveInChild(copy, file.string(), [] {}), 1) << "the same save works without the limits";
  GpiDeleteBitmap(picture);
}

// Where no file can be made beside it, a file the user may write is written
// in place, as an open for writing always did.
TEST_F(SaveTest, AWritableFileInADirectoryThatIsNotIsWrittenInPlace) {
  const HBITMAP picture = tilertest::MakeBitmap(20, 10, Pattern);
  tilertest::TakeIn(picture);
  const fs::path dir = tilertest::WorkDir() / "shared";
  fs::create_directories(dir);
  const fs::path file = dir / "RURADURA.BMP";
  testenv::WriteFile(file, std::vector<unsigned char>(5000, 0x5A));
  fs::permissions(file, fs::perms(0666));
  fs::permissions(dir, fs::perms(0555));
  fs::permissions(tilertest::Root(), fs::perms(0755));
  fs::permissions(tilertest::WorkDir(), fs::perms(0755));
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  const int saved = SaveInChild(copy, file.string(), Unprivileged);
  fs::permissions(tilertest::Root(), fs::perms::owner_all);
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"RURADURA.BMP"});
  EXPECT_EQ(tilertest::CheckBmpWithPillow(file.string(), 20, 10, tilertest::BitmapPels(copy),
                                          tilertest::BitmapColourTable(copy)),
            "");
  GpiDeleteBitmap(picture);
}

TEST_F(SaveTest, ASaveReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  const HBITMAP picture = tilertest::MakeBitmap(5, 5, Pattern);
  tilertest::TakeIn(picture);
  const fs::path victim = tilertest::WorkDir() / "victim.txt";
  testenv::WriteFile(victim, {'k', 'e', 'e', 'p'});
  fs::create_symlink(victim, tilertest::WorkDir() / "RURADURA.BMP");
  Tiler.board.selected = 0;
  CtrlF4();
  EXPECT_EQ(Bytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::is_symlink(tilertest::WorkDir() / "RURADURA.BMP"));
  ExpectSlotFile(0, "RURADURA.BMP");
  GpiDeleteBitmap(picture);
}

TEST_F(SaveTest, ASaveWithoutAMemorySpaceOrACaptureBitmapWritesNothing) {
  const HBITMAP picture = tilertest::MakeBitmap(40, 30, Pattern);
  tilertest::TakeIn(picture);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  const fs::path file = tilertest::WorkDir() / "KEEP.BMP";
  const std::vector<unsigned char> earlier = {'o', 'l', 'd'};
  const gfx::GraphicsLimits normal;
  struct Case {
    const char* name;
    bool window;
    size_t deviceContexts, bitmapBytes;
  } cases[] = {
      {"a slot save without a memory device context", false, 0, normal.bitmapBytes},
      {"a window save without a memory device context", true, 0, normal.bitmapBytes},
      {"a window save without room for the capture's pels", true, normal.deviceContexts, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::WriteFile(file, earlier);
    const HPS window = WinGetPS(Tiler.client);
    gfx::Limits().deviceContexts = c.deviceContexts;
    gfx::Limits().bitmapBytes = c.bitmapBytes;
    const USHORT saved = c.window ? SaveWindowImage(Tiler.anchorBlock, window, Tiler.client, file.c_str())
                                  : SaveSlotImage(Tiler.anchorBlock, copy, file.c_str());
    gfx::Limits() = normal;
    WinReleasePS(window);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Listing(tilertest::WorkDir()), std::vector<std::string>{"KEEP.BMP"});
    EXPECT_EQ(Tiler.board.slots[0].bitmap, copy);
    EXPECT_EQ(tilertest::BitmapPels(copy), tilertest::BitmapPels(picture)) << "the picture is not left selected";
  }
  EXPECT_EQ(SaveSlotImage(Tiler.anchorBlock, copy, file.c_str()), 1) << "with the usual limits the save works";
  GpiDeleteBitmap(picture);
}

}  // namespace
