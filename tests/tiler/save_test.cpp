// The savers: files checked by Pillow against what the board and the window
// hold, the slot file names, and failing saves that leave an earlier file.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_maker.h"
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

// The cast keeps the sum modulo 256: at x 36, y 20 it is 180 + 220 = 400, stored as 144.
// Neighbouring rows differ by 11 and neighbouring columns by 5, so swapped or shifted rows show up
// in a comparison.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x * 5 + y * 11); }

void CtrlF4() { tilertest::WithCtrl(VK_F4); }

std::vector<unsigned char> Bytes(const fs::path& p) { return testenv::ReadFile(p); }

// A directory is read in no particular order, so the names are sorted to let tests compare the
// whole list. Subdirectories are listed too.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test starts with a reset Tiler, cleared call records and an empty work directory. Tiler is
// global state that the tests set directly, and the savers' files are looked for in the work
// directory.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tilertest::ResetTiler();
    tilertest::ClearCalls();
    // Several tests compare the full listing of this directory, so one file left by an earlier
    // test would fail them.
    for (const auto& entry : fs::directory_iterator(tilertest::WorkDir())) fs::remove_all(entry.path());
  }
  void TearDown() override { tilertest::ResetTiler(); }
  // The file a slot's picture saves to, checked by Pillow.
  void ExpectSlotFile(SHORT s, const char* name) {
    const fs::path file = tilertest::WorkDir() / name;
    // A failed ASSERT in a helper only leaves the helper; the calling test goes on with its next
    // line.
    ASSERT_TRUE(fs::exists(file)) << name;
    const HBITMAP bitmap = Tiler.board.slots[s].bitmap;
    BITMAPINFOHEADER header = {};
    header.cbFix = sizeof header;
    GpiQueryBitmapParameters(bitmap, &header);
    // Size, pels and colours are all taken from the bitmap in the slot, so the file is held
    // against what the board has now and not against the picture the test first made.
    EXPECT_EQ(tilertest::CheckBmpWithPillow(file.string(), header.cx, header.cy, tilertest::BitmapPels(bitmap),
                                            tilertest::BitmapColourTable(bitmap)),
              "");
  }
};

TEST_F(SaveTest, SlotFilesAreNamedAfterTheirSlot) {
  const char* names[] = {"RURADURA.BMP", "RURADURB.BMP", "RURADURC.BMP", "RURADURD.BMP", "RURADURE.BMP",
                         "RURADURF.BMP", "RURADURG.BMP", "RURADURH.BMP", "RURADURI.BMP", "RURADURJ.BMP",
                         "RURADURK.BMP", "RURADURL.BMP", "RURADURM.BMP", "RURADURN.BMP", "RURADURO.BMP"};
  // The table has 15 names, A to O, so BoardSlots must not grow beyond 15 without more of them:
  // slot 0 gives RURADURA.BMP and slot 14 RURADURO.BMP.
  for (SHORT s = 0; s < BoardSlots; ++s) {
    SCOPED_TRACE(s);
    BuildSlotFileName(s);
    EXPECT_STREQ(Tiler.slotFile, names[s]);
  }
}

TEST_F(SaveTest, CtrlF4SavesTheSelectedPictureToItsSlotFile) {
  // Neither width is a multiple of 4, so both files need padded rows: 3 pels take 4 bytes and 37
  // take 40.
  const HBITMAP small = testenv::MakePelBitmap(tilertest::AnchorBlock(), 3, 2, Pattern);
  const HBITMAP other = testenv::MakePelBitmap(tilertest::AnchorBlock(), 37, 21, Pattern);
  tilertest::TakeIn(small);
  // Slot 0 holds the small picture and this fills slots 1 to 14, so that the first and the last
  // slot can both be saved.
  for (int i = 1; i < 15; ++i) tilertest::TakeIn(other);
  testenv::WriteFile(tilertest::WorkDir() / "RURADURA.BMP", {'o', 'l', 'd'});

  Tiler.board.selected = 0;
  CtrlF4();
  ExpectSlotFile(0, "RURADURA.BMP");
  // 794 bytes come before the pels, 768 of them the colour table; two rows of 4 bytes bring the
  // file to 802. The three old bytes are gone.
  EXPECT_EQ(fs::file_size(tilertest::WorkDir() / "RURADURA.BMP"), 802u) << "3 x 2: rows of 4 bytes";
  Tiler.board.selected = 14;
  CtrlF4();
  ExpectSlotFile(14, "RURADURO.BMP");
  // The exact list shows that no other slot was saved and no extra file stayed behind.
  EXPECT_EQ(Listing(tilertest::WorkDir()), (std::vector<std::string>{"RURADURA.BMP", "RURADURO.BMP"}));
  EXPECT_TRUE(win::MessageBoxLog().empty()) << "a save that works stays silent";
  for (HBITMAP b : {small, other}) GpiDeleteBitmap(b);
}

TEST_F(SaveTest, TheWindowCaptureHoldsWhatTheWindowShows) {
  const HBITMAP tile = testenv::MakePelBitmap(tilertest::AnchorBlock(), 64, 64, Pattern);
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 90, 70,
                                                 [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
  struct Case {
    const char* name;
    USHORT modeKey;
    LONG w, h;
  } cases[] = {{"in the window", VK_F2, GalleryWidth, GalleryHeight}, {"over the desktop", VK_F5, 1024, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case resets the board and the window mode
    // itself.
    tilertest::ResetTiler();
    tilertest::TakeIn(tile);
    tilertest::TakeIn(picture);
    Tiler.board.tile = 0;
    // The rectangle is 90 wide and 70 high, the picture's own size: 190 - 100 and 120 - 50.
    Tiler.board.slots[1].place = RECTL{100, 50, 190, 120};
    testenv::WriteFile(tilertest::CapturePath(), {'o', 'l', 'd'});
    SendKey(c.modeKey, true);
    SendKey(VK_F4, true);
    // The key only marks the capture as pending. The paint that follows carries it out and clears
    // the mark, so the file must not be checked before WM_PAINT has been handled.
    EXPECT_EQ(Tiler.savePending, 1);
    WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
    EXPECT_EQ(Tiler.savePending, 0);
    LONG width = 0;
    LONG height = 0;
    const std::vector<uint8_t> shown = tilertest::WindowPels(Tiler.client, &width, &height);
    // The loops over pels and the size sum below rely on these dimensions, so a wrong size ends
    // the test here.
    ASSERT_EQ(width, c.w);
    ASSERT_EQ(height, c.h);
    // This 1 x 1 bitmap serves only for its colour table: the capture is expected to carry the
    // colours of a newly made 8-bit bitmap.
    const HBITMAP blank = testenv::MakeBlankBitmap(testenv::MemorySpace(tilertest::AnchorBlock()).ps, 1, 1, 8);
    // Leaving out row padding is right only while the width is a multiple of 4. For the desktop
    // case the sum is 794 + 1024 * 768 = 787226.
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
  // The last argument is the depth: 4 bits per pel, which the slot saver refuses.
  const HBITMAP grey = testenv::MakeBlankBitmap(testenv::MemorySpace(tilertest::AnchorBlock()).ps, 8, 8, 4);
  tilertest::TakeIn(grey);
  testenv::WriteFile(tilertest::WorkDir() / "RURADURA.BMP", {'o', 'l', 'd'});
  Tiler.board.selected = 0;
  CtrlF4();
  EXPECT_EQ(Bytes(tilertest::WorkDir() / "RURADURA.BMP"), (std::vector<unsigned char>{'o', 'l', 'd'}))
      << "a 4-bit picture writes nothing";
  // An ASSERT, because the next lines index the log and must not run when it is empty.
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].text,
            "The picture could not be saved to RURADURA.BMP: only 8-bit pictures can be saved.");
  EXPECT_EQ(win::MessageBoxLog()[0].caption, "Tesmar 1.0");

  // A host name (UTF-8) shows in the layer's characters, one mark for each
  // character the font cannot draw.
  std::strcpy(Tiler.pictureFile,
              (tilertest::WorkDir() / "missing M\xC3\xBCnchen \xE5\x86\x99\xE7\x9C\x9F" / "SHOT.BMP").c_str());
  // The same order as for a capture that works: choose the mode, ask for the save, then paint. The
  // second message can appear only after the paint.
  SendKey(VK_F2, true);
  SendKey(VK_F4, true);
  WinSendMsg(Tiler.client, WM_PAINT, 0, 0);
  ASSERT_EQ(win::MessageBoxLog().size(), 2u);
  // The two UTF-8 bytes of the u with an umlaut become the one byte FC, and the two three-byte
  // characters become one question mark each. The literal is split because two question marks
  // followed by a slash form a trigraph, which some language modes read as a backslash.
  EXPECT_NE(win::MessageBoxLog()[1].text.find("missing M\xFCnchen ??" "/SHOT.BMP"), std::string::npos)
      << win::MessageBoxLog()[1].text;
  EXPECT_EQ(win::MessageBoxLog()[1].text.find("8-bit"), std::string::npos) << "a failed write gives no depth";
  // The listing also shows that the missing directory was not created on the way.
  EXPECT_EQ(Listing(tilertest::WorkDir()), std::vector<std::string>{"RURADURA.BMP"});
  GpiDeleteBitmap(grey);
}

// What a slot save did in a child process: the saver's result (-1 when the
// child did not report, -2 when prepare said the place cannot be made here),
// the problem its message would give, and what after found once it ended
// (in the child, which may see files of its own mount namespace).
struct ChildSave {
  int saved = -1;
  std::string problem;
  std::string found;
};

// Runs a slot save in a forked child, so that lowered limits, a changed user or a private mount
// end with that child and leave the test process as it was. The child reports through a pipe as
// result, newline, problem, newline, findings; a refused save may send "0", an empty line and
// "intact FILLER KEEP.BMP". Changes the child makes to Tiler do not reach the parent.
ChildSave SaveInChild(HBITMAP bitmap, const std::string& file, const std::function<bool()>& prepare,
                      const std::function<std::string()>& after = nullptr) {
  int report[2];
  if (pipe(report) != 0) return ChildSave{};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    // This stays the report when prepare returns false: result -2 and two empty texts.
    std::string text = "-2\n\n";
    if (prepare()) {
      const USHORT saved = SaveSlotImage(Tiler.anchorBlock, bitmap, file.c_str());
      // The problem is read after the save it belongs to, and after runs last, while the child
      // still has its mounts and user.
      text = std::to_string(saved) + "\n" + SaveProblem() + "\n" + (after ? after() : std::string());
    }
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
    // _exit skips the exit handlers and stream buffers copied from the parent, and keeps the child
    // from running on into the rest of the tests.
    _exit(0);
  }
  // The parent has to close its own writing end, or read would never see the end of the pipe and
  // the loop would wait for ever.
  close(report[1]);
  std::string text;
  char buffer[4096];
  // One report may arrive in several pieces, so reading goes on until 0 marks the end. A read
  // broken off by a signal is tried again; other errors stop the loop.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;)
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  close(report[0]);
  int status = 0;
  // The child is waited for only after its report has been read to the end. The other way round, a
  // report larger than the pipe holds would leave both processes waiting.
  waitpid(pid, &status, 0);
  ChildSave result;
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  // A report needs both newlines. A child that ended early sent none, and the result keeps its -1.
  if (second == std::string::npos) return result;
  result.saved = std::stoi(text.substr(0, first));
  // For a report that starts "0", newline, newline, the newlines are at 1 and 2, so the length is
  // 2 - 1 - 1 = 0 and the problem is empty.
  result.problem = text.substr(first + 1, second - first - 1);
  result.found = text.substr(second + 1);
  return result;
}

// With the signal ignored, a write past the limit fails with an error the saver can handle; by
// default the signal would end the process. To be run in a child only, since a lowered hard limit
// cannot be raised again without privilege.
bool SmallFileSizeLimit() {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {4096, 4096};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// An unprivileged user, for whom the directory's permissions hold.
bool Unprivileged() {
  // The group has to change first, because the user id 65534 no longer has the right to change it.
  // If either call fails the child leaves without a report, which the parent sees as -1. A process
  // that is not the superuser stays as it is.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
  return true;
}

TEST_F(SaveTest, AFailingSaveLeavesTheEarlierFileIntact) {
  // The file would take 794 + 200 * 100 = 20794 bytes, far beyond the 4096 that SmallFileSizeLimit
  // allows.
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 200, 100, Pattern);
  tilertest::TakeIn(picture);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  const fs::path dir = tilertest::WorkDir() / "pictures";
  fs::create_directories(dir);
  const fs::path file = dir / "KEEP.BMP";
  const std::vector<unsigned char> earlier(5000, 0x5A);
  constexpr const char* beyondTheLimit = "it is larger than the file-size limit allows";
  // The parent sets the two permissions before the fork, and prepare then runs in the child. A
  // directory of 0555 leaves only writing in place; a writable one lets the saver make a new file
  // beside the old. An empty problem means that no reason is expected from SaveProblem.
  struct Case {
    const char* name;
    bool (*prepare)();
    fs::perms dirPerms;
    fs::perms filePerms;
    const char* problem;
  } cases[] = {
      {"beyond the file-size limit", SmallFileSizeLimit, fs::perms::owner_all, fs::perms(0644), beyondTheLimit},
      {"in place, beyond the file-size limit", [] { return SmallFileSizeLimit() && Unprivileged(); },
       fs::perms(0555), fs::perms(0666), beyondTheLimit},
      {"an unwritable directory", Unprivileged, fs::perms(0555), fs::perms(0644), ""},
      {"a read-only file", Unprivileged, fs::perms(0777), fs::perms(0444), ""},
      {"a read-only file, for the superuser too", [] { return true; }, fs::perms(0777), fs::perms(0444), ""},
  };
  // The child's other user must be able to pass through both parent directories, or the save would
  // fail for a reason the case is not about.
  fs::permissions(tilertest::Root(), fs::perms(0755));
  fs::permissions(tilertest::WorkDir(), fs::perms(0755));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written afresh for each case, while its own and the directory's permissions
    // still allow it.
    testenv::WriteFile(file, earlier);
    fs::permissions(file, c.filePerms);
    fs::permissions(dir, c.dirPerms);
    const ChildSave result = SaveInChild(copy, file.string(), c.prepare);
    EXPECT_EQ(result.saved, 0);
    EXPECT_EQ(result.problem, c.problem);
    // Access is given back before the checks, and the next round needs it to write the file again.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"KEEP.BMP"}) << "no temporary file is left";
  }
  fs::permissions(tilertest::Root(), fs::perms::owner_all);
  // The counterpart to the cases: same bitmap, same path, nothing restricted. It shows that the
  // failures came from what each case set up.
  EXPECT_EQ(SaveInChild(copy, file.string(), [] { return true; }).saved, 1)
      << "the same save works without the limits";
  GpiDeleteBitmap(picture);
}

// Where no file can be made beside it, a file the user may write is written
// in place, as an open for writing always did.
TEST_F(SaveTest, AWritableFileInADirectoryThatIsNotIsWrittenInPlace) {
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 20, 10, Pattern);
  tilertest::TakeIn(picture);
  const fs::path dir = tilertest::WorkDir() / "shared";
  fs::create_directories(dir);
  const fs::path file = dir / "RURADURA.BMP";
  // The old file is longer than the new one, so that a tail left behind would show in the size.
  testenv::WriteFile(file, std::vector<unsigned char>(5000, 0x5A));
  fs::permissions(file, fs::perms(0666));
  // The directory is closed only after the file has been made in it.
  fs::permissions(dir, fs::perms(0555));
  fs::permissions(tilertest::Root(), fs::perms(0755));
  fs::permissions(tilertest::WorkDir(), fs::perms(0755));
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  // Only the result is kept here; the permissions are put back before anything is checked.
  const int saved = SaveInChild(copy, file.string(), Unprivileged).saved;
  fs::permissions(tilertest::Root(), fs::perms::owner_all);
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"RURADURA.BMP"});
  // Rows of 20 pels need no padding, so the file is 794 + 200 = 994 bytes, well below the earlier
  // 5000.
  EXPECT_EQ(fs::file_size(file), 794u + 20 * 10) << "cut to the new size after the last write";
  EXPECT_EQ(tilertest::CheckBmpWithPillow(file.string(), 20, 10, tilertest::BitmapPels(copy),
                                          tilertest::BitmapColourTable(copy)),
            "");
  GpiDeleteBitmap(picture);
}

// A save over an earlier file keeps its permission bits, and a name as long
// as a directory allows (here 254 bytes of UTF-8, too long for the
// temporary name's suffix) saves as well as a short one.
TEST_F(SaveTest, ASaveKeepsTheFilesPermissionsAndTakesTheLongestNames) {
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 20, 10, Pattern);
  tilertest::TakeIn(picture);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  std::string longName;
  while (longName.size() + 3 + 4 <= 255) longName += "\xE5\x86\x99";  // U+5199, three bytes
  // The loop stops at 83 characters, 249 bytes, since 249 + 3 + 4 is over 255. These five bytes
  // make 254.
  longName += "a.bmp";
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 a new file is expected to have 0644.
  const mode_t mask = umask(0);
  umask(mask);
  struct Case {
    std::string name;
    bool earlier;
    fs::perms perms;
  } cases[] = {
      {"PRIVATE.BMP", true, fs::perms(0600)},
      {"SHARED.BMP", true, fs::perms(0664)},
      {longName, false, fs::perms(0666 & ~mask)},  // a new file as the user's mask makes it
      {longName, true, fs::perms(0640)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name.size() << "-byte name, " << (c.earlier ? "earlier file" : "new"));
    const fs::path file = tilertest::WorkDir() / c.name;
    // The long name comes twice, first without an earlier file and then with one, so both ways of
    // choosing the permissions are tried on it.
    if (c.earlier) {
      testenv::WriteFile(file, std::vector<unsigned char>(5000, 0x5A));
      fs::permissions(file, c.perms);
    }
    EXPECT_EQ(SaveInChild(copy, file.string(), [] { return true; }).saved, 1);
    EXPECT_EQ(Listing(tilertest::WorkDir()), std::vector<std::string>{c.name}) << "no temporary file is left";
    // Only the nine read, write and execute bits are compared.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, c.perms);
    EXPECT_EQ(tilertest::CheckBmpWithPillow(file.string(), 20, 10, tilertest::BitmapPels(copy),
                                            tilertest::BitmapColourTable(copy)),
              "");
    // The listing above expects a single name, so each file has to go before the next case.
    fs::remove(file);
  }
  GpiDeleteBitmap(picture);
}

// On a file system with less room than the new picture needs (a 120 KB
// tmpfs in the child's own mount namespace), the save is refused in place
// and beside the file alike, and the earlier file stays byte for byte.
TEST_F(SaveTest, OnAFullFileSystemTheEarlierFileStays) {
  if (geteuid() != 0) GTEST_SKIP() << "a tmpfs of the test's own needs the superuser (a private mount namespace)";
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 300, 300, Pattern);  // 90794 bytes
  tilertest::TakeIn(picture);
  // In the parent this directory stays empty: the file system is mounted over it in the child
  // alone, and each case gets a new one that goes away with its child.
  const fs::path point = tilertest::WorkDir() / "small";
  fs::create_directories(point);
  const fs::path file = point / "KEEP.BMP";
  const std::vector<unsigned char> earlier(40000, 0x5A);
  fs::permissions(tilertest::Root(), fs::perms(0755));
  fs::permissions(tilertest::WorkDir(), fs::perms(0755));
  struct Case {
    const char* name;
    bool inPlace;  // the directory cannot be written, the file can
    const char* problem;
  } cases[] = {{"in place", true, "the file system has no room for it"}, {"beside the file", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Returning false makes the child report -2, which the test takes as a reason to skip. Mount
    // changes are made private before the tmpfs is mounted, so that it does not spread to the
    // parent's namespace.
    const auto prepare = [&] {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", point.c_str(), "tmpfs", 0, "size=120k,mode=0755") != 0)
        return false;
      // In pages of 4 KB the two files take 40 KB and 60 KB of the 120. Writing in place would
      // need about 50 KB more and a new file about 89 KB, so neither fits.
      testenv::WriteFile(file, earlier);
      testenv::WriteFile(point / "FILLER", std::vector<unsigned char>(60000, 1));  // 20 KB left
      if (c.inPlace) {
        fs::permissions(point, fs::perms(0555));
        fs::permissions(file, fs::perms(0666));
        // This comes last, because the mount, the files and their permissions need the superuser.
        Unprivileged();
      }
      return true;
    };
    // Has to run in the child, as the parent cannot see the files on this mount. The names are
    // sorted, so a leftover temporary file would change the text.
    const auto after = [&] {
      std::string found = Bytes(file) == earlier ? "intact" : "changed";
      for (const std::string& name : Listing(point)) found += " " + name;
      return found;
    };
    const ChildSave result = SaveInChild(Tiler.board.slots[0].bitmap, file.string(), prepare, after);
    // Only -2 skips. A child that broke off without a report gives -1 and fails the next check.
    if (result.saved == -2) GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare or mount refused)";
    EXPECT_EQ(result.saved, 0);
    EXPECT_EQ(result.found, "intact FILLER KEEP.BMP");
    EXPECT_EQ(result.problem, c.problem);
  }
  fs::permissions(tilertest::Root(), fs::perms::owner_all);
  GpiDeleteBitmap(picture);
}

TEST_F(SaveTest, ASaveReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 5, 5, Pattern);
  tilertest::TakeIn(picture);
  const fs::path victim = tilertest::WorkDir() / "victim.txt";
  testenv::WriteFile(victim, {'k', 'e', 'e', 'p'});
  // The slot's file name now leads to victim.txt, so opening it for writing in the ordinary way
  // would overwrite that file.
  fs::create_symlink(victim, tilertest::WorkDir() / "RURADURA.BMP");
  Tiler.board.selected = 0;
  CtrlF4();
  EXPECT_EQ(Bytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  // is_symlink looks at the name itself and does not follow it, so this shows that a file of its
  // own has taken the link's place.
  EXPECT_FALSE(fs::is_symlink(tilertest::WorkDir() / "RURADURA.BMP"));
  ExpectSlotFile(0, "RURADURA.BMP");
  GpiDeleteBitmap(picture);
}

TEST_F(SaveTest, ASaveWithoutAMemorySpaceOrACaptureBitmapWritesNothing) {
  const HBITMAP picture = testenv::MakePelBitmap(tilertest::AnchorBlock(), 40, 30, Pattern);
  tilertest::TakeIn(picture);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  const fs::path file = tilertest::WorkDir() / "KEEP.BMP";
  const std::vector<unsigned char> earlier = {'o', 'l', 'd'};
  const gfx::GraphicsLimits normal;
  // Each case sets one limit to 0 and leaves the other at its normal value, so that a single
  // shortage explains the failure. The window flag picks the saver.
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
    // The window's space is fetched before the limits are lowered, so that the shortage meets the
    // saver and not the test's own call.
    const HPS window = WinGetPS(Tiler.client);
    gfx::Limits().deviceContexts = c.deviceContexts;
    gfx::Limits().bitmapBytes = c.bitmapBytes;
    const USHORT saved = c.window ? SaveWindowImage(Tiler.anchorBlock, window, Tiler.client, file.c_str())
                                  : SaveSlotImage(Tiler.anchorBlock, copy, file.c_str());
    // Put back before the checks, which read bitmaps themselves and must not run short.
    gfx::Limits() = normal;
    WinReleasePS(window);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Listing(tilertest::WorkDir()), std::vector<std::string>{"KEEP.BMP"});
    // The slot must still hold the same handle after a save that failed.
    EXPECT_EQ(Tiler.board.slots[0].bitmap, copy);
    EXPECT_EQ(tilertest::BitmapPels(copy), tilertest::BitmapPels(picture)) << "the picture is not left selected";
  }
  // The same slot save with nothing withheld, to show that bitmap and path were good all along.
  EXPECT_EQ(SaveSlotImage(Tiler.anchorBlock, copy, file.c_str()), 1) << "with the usual limits the save works";
  GpiDeleteBitmap(picture);
}

}  // namespace
