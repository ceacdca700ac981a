// The clipboard over its directory store: sessions of two processes never
// interleave, handles follow the stored content, pictures survive the trip
// through bitmap.bmp (which Pillow reads), writes are atomic and a broken
// file holds no bitmap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bitmap_helpers.h"
#include "platform/win.h"
#include "windows/clipboard.h"
#include "isolated_env.h"
#include "program_runner.h"

namespace fs = std::filesystem;

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(hab_, 0u); }
  void TearDown() override { clip::ReleaseClipboard(); }

  // Puts a new bitmap of the contents on the clipboard; returns its handle.
  HBITMAP Put(const BitmapContents& c) {
    HBITMAP hbm = testenv::MakeBitmap(hab_, c);
    EXPECT_NE(hbm, 0u);
    EXPECT_TRUE(WinOpenClipbrd(hab_));
    EXPECT_TRUE(WinSetClipbrdData(hab_, hbm, CF_BITMAP, CFI_HANDLE));
    EXPECT_TRUE(WinCloseClipbrd(hab_));
    return hbm;
  }
  HBITMAP Query() {
    EXPECT_TRUE(WinOpenClipbrd(hab_));
    HBITMAP h = WinQueryClipbrdData(hab_, CF_BITMAP);
    EXPECT_TRUE(WinCloseClipbrd(hab_));
    return h;
  }
  fs::path File() const { return store_ / "bitmap.bmp"; }

  testenv::IsolatedEnvironment env_;
  const fs::path store_ = env_.Apply().Path("clipboard");  // PM_CLIPBOARD, set before the anchor starts
  Anchor anchor_;
  HAB hab_ = anchor_.hab();
};

// Another process that holds the clipboard open from construction until
// Release.
class OtherHolder {
 public:
  explicit OtherHolder(HAB hab) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
    fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      char go;
      const bool opened = WinOpenClipbrd(hab);
      ssize_t ignored = write(toParent_[1], opened ? "o" : "x", 1);
      ignored = read(toChild_[0], &go, 1);
      (void)ignored;
      _exit(opened && WinCloseClipbrd(hab) ? 0 : 1);
    }
    char state = 0;
    holding_ = read(toParent_[0], &state, 1) == 1 && state == 'o';
  }
  ~OtherHolder() {
    for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
  }
  bool holding() const { return holding_; }
  // Lets the clipboard go; true when the other process ended well.
  bool Release() {
    if (write(toChild_[1], "g", 1) != 1) return false;
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int toChild_[2] = {-1, -1}, toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

// Runs body in a child process; true when it returned true.
template <typename Body>
bool InChild(Body body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    clip::ReleaseClipboard();  // the child starts as a process of its own
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(ClipboardTest, PicturesOfEachDepthComeBackFromTheFile) {
  for (USHORT bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    const BitmapContents picture = Pattern(37, 11, bits, bits);
    Put(picture);
    clip::ReleaseClipboard();  // forget the bitmap: the next query reads the file
    const HBITMAP h = Query();
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(testenv::ReadBitmap(hab_, h) == picture);
  }
}

TEST_F(ClipboardTest, FileIsAnOs2BitmapThatPillowReads) {
  for (USHORT bits : {1, 8, 24}) {
    SCOPED_TRACE(bits);
    const BitmapContents picture = Pattern(5, 3, bits, 40);
    Put(picture);
    std::vector<BYTE> image = testenv::ReadFile(File());
    ASSERT_GE(image.size(), 26u);
    EXPECT_EQ(image[14], 12);  // the 12-byte core header
    BmpPicture parsed;
    ASSERT_TRUE(ParseBmpImage(image.data(), image.size(), &parsed));
    EXPECT_EQ(parsed.layout.bitCount, bits);

    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
        "print(im.size[0], im.size[1])\n"
        "for y in range(im.size[1]):\n  print(' '.join('%d,%d,%d' % im.getpixel((x, y)) for x in "
        "range(im.size[0])))\n";
    testenv::ProgramSetup apart;
    apart.streamsApart = true;
    const testenv::ProgramResult dumped =
        testenv::RunProgramWith({"/usr/bin/python3", "-c", script, File().string()}, apart);
    ASSERT_EQ(dumped.status, 0) << dumped.errors;
    const std::string& output = dumped.output;

    // The expected pixels, top row first as Pillow lists them.
    std::string expected = "5 3\n";
    const size_t rowBytes = testenv::RowBytes(5, bits);
    for (int y = 2; y >= 0; --y) {
      for (int x = 0; x < 5; ++x) {
        const BYTE* row = picture.rows.data() + rowBytes * y;
        RGB c;
        if (bits == 24) c = RGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
        else if (bits == 8) c = picture.colours[row[x]];
        else c = picture.colours[(row[x / 8] >> (7 - x % 8)) & 1];
        expected += std::to_string(c.bRed) + "," + std::to_string(c.bGreen) + "," +
                    std::to_string(c.bBlue) + (x < 4 ? " " : "\n");
      }
    }
    EXPECT_EQ(output, expected);
  }
}

TEST_F(ClipboardTest, HandleFollowsTheContent) {
  const BitmapContents picture = Pattern(8, 8, 8, 1);
  const HBITMAP mine = Put(picture);
  EXPECT_EQ(Query(), mine);  // the writer keeps the bitmap it handed over
  EXPECT_EQ(Query(), mine);

  // A second process: the same content keeps its handle across sessions;
  // new content, even the same picture again, gets a new handle.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    clip::ReleaseClipboard();
    char go;
    const HBITMAP first = Query();
    const bool same = first != 0 && Query() == first && testenv::ReadBitmap(hab_, first) == picture;
    ssize_t ignored = write(toParent[1], "r", 1);
    ignored = read(toChild[0], &go, 1);
    (void)ignored;
    const HBITMAP second = Query();
    const bool renewed = second != 0 && second != first && Query() == second &&
                         testenv::ReadBitmap(hab_, first).header.cx == 0;  // old one deleted
    _exit(same && renewed ? 0 : 1);
  }
  char ready;
  ASSERT_EQ(read(toParent[0], &ready, 1), 1);
  const HBITMAP again = Put(picture);
  EXPECT_NE(again, mine);
  EXPECT_EQ(testenv::ReadBitmap(hab_, mine).header.cx, 0);  // replaced, so deleted
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(ClipboardTest, ReplacedBitmapStaysValidUntilTheSessionEnds) {
  const HBITMAP mine = Put(Pattern(4, 4, 8, 3));
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_EQ(WinQueryClipbrdData(hab_, CF_BITMAP), mine);
  // Another program replaces the file without taking the lock.
  RGB colours[256] = {};
  const std::vector<BYTE> other = CoreImage(7, 2, 8, colours);
  testenv::WriteFile(File(), other);
  const HBITMAP theirs = WinQueryClipbrdData(hab_, CF_BITMAP);
  EXPECT_NE(theirs, 0u);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(testenv::ReadBitmap(hab_, mine).header.cx, 4);  // still usable in this session
  EXPECT_TRUE(WinCloseClipbrd(hab_));
  EXPECT_EQ(testenv::ReadBitmap(hab_, mine).header.cx, 0);
  EXPECT_EQ(testenv::ReadBitmap(hab_, theirs).header.cx, 7);
}

TEST_F(ClipboardTest, EmptyingRemovesTheFileAndTheBitmap) {
  const HBITMAP mine = Put(Pattern(4, 4, 1, 0));
  ASSERT_TRUE(fs::exists(File()));
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_TRUE(WinEmptyClipbrd(hab_));
  EXPECT_EQ(WinQueryClipbrdData(hab_, CF_BITMAP), 0u);
  EXPECT_TRUE(WinCloseClipbrd(hab_));
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(testenv::ReadBitmap(hab_, mine).header.cx, 0);
}

TEST_F(ClipboardTest, OnlyBitmapsInsideASession) {
  const HBITMAP outside = testenv::MakeBitmap(hab_, Pattern(4, 4, 8, 0));
  EXPECT_FALSE(WinSetClipbrdData(hab_, outside, CF_BITMAP, CFI_HANDLE));
  EXPECT_EQ(testenv::ReadBitmap(hab_, outside).header.cx, 0);  // handed over, so deleted
  EXPECT_EQ(WinQueryClipbrdData(hab_, CF_BITMAP), 0u);
  EXPECT_FALSE(WinEmptyClipbrd(hab_));
  EXPECT_FALSE(WinCloseClipbrd(hab_));
  EXPECT_FALSE(WinOpenClipbrd(0));
  EXPECT_FALSE(WinOpenClipbrd(hab_ + 1));  // not an anchor block

  const HBITMAP kept = testenv::MakeBitmap(hab_, Pattern(4, 4, 8, 0));
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_FALSE(WinSetClipbrdData(hab_, kept, CF_TEXT, CFI_HANDLE));
  EXPECT_FALSE(WinSetClipbrdData(hab_, 0, CF_BITMAP, CFI_HANDLE));
  EXPECT_FALSE(WinSetClipbrdData(hab_, 0xDEADu, CF_BITMAP, CFI_HANDLE));  // not a bitmap
  EXPECT_EQ(WinQueryClipbrdData(hab_, CF_TEXT), 0u);
  EXPECT_TRUE(WinCloseClipbrd(hab_));
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_NE(testenv::ReadBitmap(hab_, kept).header.cx, 0);  // refused formats take nothing
}

TEST_F(ClipboardTest, BrokenFileHoldsNoBitmap) {
  RGB colours[256] = {};
  const std::vector<BYTE> valid = CoreImage(6, 6, 8, colours);
  std::vector<BYTE> truncated(valid.begin(), valid.end() - 1);
  std::vector<BYTE> pastEnd = valid;
  pastEnd[10] = 0xF0;  // rows begin beyond the end of the file
  const std::vector<BYTE> garbage(3000, 0x5A);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {{"empty", {}}, {"garbage", garbage}, {"truncated", truncated}, {"rows past the end", pastEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::WriteFile(File(), c.bytes);
    EXPECT_EQ(Query(), 0u);
  }
  testenv::WriteFile(File(), valid);  // another program writes a good one
  EXPECT_NE(Query(), 0u);
}

TEST_F(ClipboardTest, SessionsOfTwoProcessesNeverInterleave) {
  // Each process increments a counter kept beside the bitmap, inside its
  // sessions only: an interleaving would lose increments.
  const fs::path counter = store_ / "counter";
  testenv::WriteFile(counter, {'0'});
  constexpr int kRounds = 200;
  auto increment = [&] {
    for (int i = 0; i < kRounds; ++i) {
      if (!WinOpenClipbrd(hab_)) return false;
      std::vector<BYTE> text = testenv::ReadFile(counter);
      const int value = std::stoi(std::string(text.begin(), text.end())) + 1;
      const std::string next = std::to_string(value);
      testenv::WriteFile(counter, std::vector<BYTE>(next.begin(), next.end()));
      if (!WinCloseClipbrd(hab_)) return false;
    }
    return true;
  };
  fflush(nullptr);
  const pid_t other = fork();
  if (other == 0) _exit(increment() ? 0 : 1);
  EXPECT_TRUE(increment());
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<BYTE> text = testenv::ReadFile(counter);
  EXPECT_EQ(std::string(text.begin(), text.end()), std::to_string(2 * kRounds));
}

TEST_F(ClipboardTest, OpenGivesUpWhileAnotherProcessHoldsTheClipboard) {
  OtherHolder other(hab_);
  ASSERT_TRUE(other.holding());
  EXPECT_FALSE(WinOpenClipbrd(hab_));  // waits its bounded time, then gives up
  EXPECT_TRUE(other.Release());
  EXPECT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_TRUE(WinCloseClipbrd(hab_));
}

namespace {

// A window whose timer message opens the clipboard, as the tiler's poll
// does, and records whether it could and how long the opening took.
struct PollRecord {
  BOOL opened = TRUE;
  std::chrono::steady_clock::duration took{};
};
PollRecord poll;
HAB pollAnchor = 0;

MRESULT PollingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_TIMER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const HAB hab = pollAnchor;
  const auto start = std::chrono::steady_clock::now();
  poll.opened = WinOpenClipbrd(hab);
  poll.took = std::chrono::steady_clock::now() - start;
  if (poll.opened) WinCloseClipbrd(hab);
  return 0;
}

}  // namespace

TEST_F(ClipboardTest, APollDoesNotWaitWhileAnotherProcessHoldsTheClipboard) {
  OtherHolder other(hab_);
  ASSERT_TRUE(other.holding());
  pollAnchor = hab_;
  poll.opened = 2;
  HMQ hmq = WinCreateMsgQueue(hab_, 0);
  ASSERT_TRUE(WinRegisterClass(hab_, "POLL", PollingProc, 0, 0));
  const HWND window = WinCreateWindow(HWND_DESKTOP, "POLL", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(window, 0u);
  QMSG tick{window, WM_TIMER, MPFROMSHORT(1), 0, 0, {0, 0}};
  WinDispatchMsg(hab_, &tick);
  EXPECT_FALSE(poll.opened);  // comes back at the next tick instead
  EXPECT_LT(poll.took, std::chrono::milliseconds(500));
  WinDestroyWindow(window);
  WinDestroyMsgQueue(hmq);
  EXPECT_TRUE(other.Release());
}

TEST_F(ClipboardTest, TemporaryFilesOfKilledWritersAreRemovedOnOpening) {
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  ASSERT_TRUE(WinCloseClipbrd(hab_));
  const fs::path left = store_ / ".bitmap.bmp.Zq81xA";
  testenv::WriteFile(left, std::vector<BYTE>(4096, 7));
  const fs::path other = store_ / "notes.txt";  // not the store's
  testenv::WriteFile(other, {'x'});
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(WinCloseClipbrd(hab_));
}

TEST_F(ClipboardTest, ReadersNeverSeeAPartlyWrittenFile) {
  const BitmapContents a = Pattern(400, 300, 24, 1);
  const BitmapContents b = Pattern(300, 200, 8, 2);
  Put(a);
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  fflush(nullptr);
  const pid_t reader = fork();
  if (reader == 0) {
    // A reader that takes no lock, as another program might.
    int bad = 0;
    char stop = 0;
    ssize_t ignored = write(toParent[1], "r", 1);
    (void)ignored;
    for (int i = 0; i < 2000 && !stop; ++i) {
      std::vector<BYTE> image = testenv::ReadFile(store_ / "bitmap.bmp");
      BmpPicture p;
      if (!ParseBmpImage(image.data(), image.size(), &p) || p.layout.bitsOffset + p.bitsSize != image.size())
        ++bad;
      if (fs::exists(store_ / "stop")) stop = 1;
    }
    _exit(bad == 0 ? 0 : 1);
  }
  char ready;
  ASSERT_EQ(read(toParent[0], &ready, 1), 1);
  for (int i = 0; i < 40; ++i) Put(i % 2 ? a : b);
  testenv::WriteFile(store_ / "stop", {});
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(toParent[0]);
  close(toParent[1]);
  clip::ReleaseClipboard();  // the last replaced picture's removal is done
  for (const auto& entry : fs::directory_iterator(store_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "bitmap.bmp" || name == "lock" || name == "stop") << name;  // no temporary left
  }
}

TEST(ClipboardDirectory, DefaultsToTheRuntimeDirectoryAndRefusesAStrangersDirectory) {
  testenv::TempDir runtime;
  testenv::ScopedEnv unset("PM_CLIPBOARD", "");
  testenv::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.str());
  Anchor anchor;
  ASSERT_NE(anchor.hab(), 0u);
  ASSERT_TRUE(WinOpenClipbrd(anchor.hab()));
  EXPECT_TRUE(WinCloseClipbrd(anchor.hab()));
  struct stat st;
  ASSERT_EQ(stat((runtime.path() / "pm-clipboard").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A symbolic link in the directory's place, and (when we may give a
  // directory away) a directory of another user, are refused.
  fs::remove_all(runtime.path() / "pm-clipboard");
  fs::create_directory(runtime.path() / "elsewhere");
  fs::create_directory_symlink(runtime.path() / "elsewhere", runtime.path() / "pm-clipboard");
  EXPECT_FALSE(WinOpenClipbrd(anchor.hab()));
  if (geteuid() == 0) {
    fs::remove(runtime.path() / "pm-clipboard");
    fs::create_directory(runtime.path() / "pm-clipboard");
    ASSERT_EQ(chown((runtime.path() / "pm-clipboard").c_str(), 4321, 4321), 0);
    EXPECT_FALSE(WinOpenClipbrd(anchor.hab()));
  }
}
