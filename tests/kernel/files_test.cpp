// DosOpen, DosRead, DosWrite, DosClose and DosQFileInfo.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

// Opens, reads, writes, queries and closes files on a single mapped drive C. The tests usually
// prepare a file on the host, open it through the fixture's Open with one of the two modes below,
// and compare the result with the host file or the returned record. A handle from a successful
// open stays valid until DosClose, and the tests close what they open. Several of them preset
// output variables, to show that a failed call leaves them alone.
constexpr USHORT kRead = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_FAIL_ON_ERROR;
constexpr USHORT kWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT;

class FilesTest : public DriveFixture {
 protected:
  void SetUp() override { Map("C=" + Dir("c").string(), Dir("c")); }

  // Only builds the path, while File also creates the file, so tests can name files that do not
  // exist yet. The path is canonical up to the name because Dir returns it so.
  std::string Host(const char* name) { return (Dir("c") / name).string(); }
  // Fixes the initial size at 0 and the attribute at FILE_NORMAL, leaving the open flags and the
  // mode to vary.
  USHORT Open(const std::string& path, USHORT flags, USHORT mode, HFILE* file, USHORT* action) {
    return DosOpen(path.c_str(), file, action, 0, FILE_NORMAL, flags, mode, 0);
  }
};

TEST_F(FilesTest, OpenFlagsDecideBetweenOpeningReplacingAndCreating) {
  struct Case {
    const char* name;
    bool exists;
    USHORT flags;
    USHORT rc;
    USHORT action;
    size_t sizeAfter;  // of the file, when it exists afterwards
  };
  // Existing files start with 5 bytes, so a size of 5 afterwards proves the content was left alone
  // and 0 that it was truncated. The refused "create only" row must therefore still end with 5.
  const Case cases[] = {
      {"open existing", true, FILE_OPEN, NO_ERROR, FILE_EXISTED, 5},
      {"open missing", false, FILE_OPEN, ERROR_FILE_NOT_FOUND, 0, 0},
      {"replace existing", true, FILE_TRUNCATE | FILE_CREATE, NO_ERROR, FILE_TRUNCATED, 0},
      {"replace missing", false, FILE_TRUNCATE | FILE_CREATE, NO_ERROR, FILE_CREATED, 0},
      {"create only, existing", true, FILE_CREATE, ERROR_OPEN_FAILED, 0, 5},
      {"open or create, missing", false, FILE_OPEN | FILE_CREATE, NO_ERROR, FILE_CREATED, 0},
      {"undefined flags", true, 0x0003, ERROR_INVALID_PARAMETER, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row left behind, since most rows use the same name in a different
    // starting state.
    std::filesystem::remove(Host("F.DAT"));
    if (c.exists) File("c/F.DAT", 5);
    HFILE file = 0;
    USHORT action = 0;
    EXPECT_EQ(Open(Host("F.DAT"), c.flags, kWrite, &file, &action), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(action, c.action);
      EXPECT_EQ(DosClose(file), NO_ERROR);
    }
    // The file is there afterwards if it was before or if the open succeeded. For "open missing"
    // both are false, so a failed open must not leave an empty file behind.
    EXPECT_EQ(std::filesystem::exists(Host("F.DAT")), c.exists || c.rc == NO_ERROR);
    if (std::filesystem::exists(Host("F.DAT"))) {
      EXPECT_EQ(std::filesystem::file_size(Host("F.DAT")), c.sizeAfter);
    }
  }
}

TEST_F(FilesTest, ReadsAndWritesWithTheAccessAsked) {
  HFILE file;
  USHORT action, count;
  ASSERT_EQ(Open(Host("RW.DAT"), FILE_TRUNCATE | FILE_CREATE, kWrite, &file, &action), NO_ERROR);
  EXPECT_EQ(DosWrite(file, "hello", 5, &count), NO_ERROR);
  EXPECT_EQ(count, 5);
  char buffer[8];
  EXPECT_EQ(DosRead(file, buffer, 5, &count), ERROR_ACCESS_DENIED) << "write-only";
  EXPECT_EQ(DosClose(file), NO_ERROR);

  ASSERT_EQ(Open(Host("RW.DAT"), FILE_OPEN, kRead, &file, &action), NO_ERROR);
  EXPECT_EQ(DosRead(file, buffer, 8, &count), NO_ERROR);
  EXPECT_EQ(count, 5) << "the end of the file cuts the read short";
  EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);
  // All 5 bytes were taken by the read before, so this one starts at the end of the file. That is
  // reported as success with a count of 0, not as an error.
  EXPECT_EQ(DosRead(file, buffer, 8, &count), NO_ERROR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosWrite(file, "x", 1, &count), ERROR_ACCESS_DENIED) << "read-only";
  EXPECT_EQ(DosClose(file), NO_ERROR);
}

TEST_F(FilesTest, SharingBitsAreAcceptedTogether) {
  File("c/SHARED.DAT");
  HFILE first, second;
  USHORT action;
  ASSERT_EQ(Open(Host("SHARED.DAT"), FILE_OPEN, kRead | OPEN_SHARE_DENYREADWRITE, &first, &action), NO_ERROR);
  // The first handle is still open and both ask to deny reading and writing, yet the second open
  // succeeds: the sharing bits are accepted but do not keep the same process out.
  ASSERT_EQ(Open(Host("SHARED.DAT"), FILE_OPEN, kRead | OPEN_SHARE_DENYREADWRITE, &second, &action), NO_ERROR);
  EXPECT_NE(first, second);
  EXPECT_EQ(DosClose(first), NO_ERROR);
  EXPECT_EQ(DosClose(second), NO_ERROR);
}

TEST_F(FilesTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  std::string fifo = Host("PIPE");
  // Nobody holds the other end of this FIFO, so a plain blocking open would wait for a peer and
  // hang the test. Mode 0600 lets the owner read and write, so the refusal comes from the file's
  // type and not its permissions.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string path;
    USHORT mode;
  } cases[] = {
      {"FIFO for reading", fifo, kRead},
      {"FIFO for writing", fifo, kWrite},
      {"directory", Dir("c/SUB").string(), kRead},
      {"device", "/dev/null", kRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HFILE file = 0;
    USHORT action;
    EXPECT_EQ(Open(c.path, FILE_OPEN, c.mode, &file, &action), ERROR_ACCESS_DENIED);
    EXPECT_EQ(file, 0);
  }
}

TEST_F(FilesTest, FilesAreNotInheritedByChildren) {
  File("c/KEEP.DAT");
  HFILE file;
  USHORT action;
  // kRead does not carry OPEN_FLAGS_NOINHERIT, so the close-on-exec flag checked below has to be
  // set without being asked for.
  ASSERT_EQ(Open(Host("KEEP.DAT"), FILE_OPEN, kRead, &file, &action), NO_ERROR);
  int found = 0;
  // Each entry here is a link from a descriptor number to the file it has open, which gives access
  // to the descriptor behind the HFILE. Links that cannot be read give an empty path and are
  // passed over.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) != Host("KEEP.DAT")) continue;
    int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // Reads on the finished handle have to block normally, whatever flags were used while opening.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ++found;
  }
  // Without this count the test would pass even if the loop had matched no descriptor at all.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(DosClose(file), NO_ERROR);
}

TEST_F(FilesTest, UnknownHandlesFailAndTouchNothing) {
  File("c/LIVE.DAT", 3);
  HFILE live;
  USHORT action, count = 77;
  ASSERT_EQ(Open(Host("LIVE.DAT"), FILE_OPEN, kRead, &live, &action), NO_ERROR);
  char buffer[4] = {'a', 'b', 'c', 'd'};
  FILESTATUS status;
  // Zero, the number just after a live handle and the largest value. The 77 in count and the
  // letters in buffer would show a write made before the handle was checked.
  for (HFILE bad : {HFILE(0), HFILE(live + 1), HFILE(0xFFFF)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DosRead(bad, buffer, 4, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWrite(bad, buffer, 4, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQFileInfo(bad, 1, &status, sizeof status), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(bad), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(count, 77);
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  // DosClose was among the failed calls, so this also shows that the live file was not closed by
  // mistake. Four bytes are asked for and the file has 3.
  EXPECT_EQ(DosRead(live, buffer, 4, &count), NO_ERROR) << "the open file is untouched";
  EXPECT_EQ(count, 3);
  EXPECT_EQ(DosClose(live), NO_ERROR);
  EXPECT_EQ(DosClose(live), ERROR_INVALID_HANDLE);

  HFILE next;
  // If the number were reused at once, a caller still holding the old handle would silently work
  // on the new file.
  ASSERT_EQ(Open(Host("LIVE.DAT"), FILE_OPEN, kRead, &next, &action), NO_ERROR);
  EXPECT_NE(next, live) << "a closed handle is not handed out again";
  EXPECT_EQ(DosClose(next), NO_ERROR);
}

TEST_F(FilesTest, FileStatusHoldsSizeAttributesAndPackedDates) {
  std::string path = File("c/STAT.DAT", 1234).string();
  timespec times[2] = {{0, 0}, {0, 0}};
  tm when{};
  when.tm_year = 1993 - 1900;
  // Months count from 0 in tm, so 5 is June and appears as 6 in the packed date. With tm_isdst at
  // -1, mktime works out daylight saving itself, so 14:30:42 stays the local time.
  when.tm_mon = 5;
  when.tm_mday = 17;
  when.tm_hour = 14;
  when.tm_min = 30;
  when.tm_sec = 42;
  when.tm_isdst = -1;
  times[0].tv_sec = times[1].tv_sec = mktime(&when);
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  chmod(path.c_str(), 0444);

  HFILE file;
  USHORT action;
  ASSERT_EQ(Open(path, FILE_OPEN, kRead, &file, &action), NO_ERROR);
  // A raw buffer of exactly 22 bytes lets the layout be checked by offset; the call with 21
  // further down must be refused.
  BYTE buffer[22];
  ASSERT_EQ(DosQFileInfo(file, 1, buffer, sizeof buffer), NO_ERROR);
  FILESTATUS status;
  std::memcpy(&status, buffer, sizeof status);
  // Puts the size together from its lowest byte up: 1234 is 0x04D2, stored as D2 04 00 00.
  EXPECT_EQ(buffer[12] | buffer[13] << 8 | buffer[14] << 16 | buffer[15] << 24, 1234) << "size at byte 12";
  // The year counts from 1980 in the top bits, then the month, then the day: 13 * 512 + 6 * 32 +
  // 17 = 6865.
  EXPECT_EQ(status.fdateLastWrite.value, ((1993 - 1980) << 9) | (6 << 5) | 17);
  // Seconds are kept in steps of two, so 42 is stored as 21: 14 * 2048 + 30 * 32 + 21 = 29653.
  EXPECT_EQ(status.ftimeLastWrite.value, (14 << 11) | (30 << 5) | 21);
  EXPECT_EQ(status.attrFile, FILE_READONLY);
  EXPECT_EQ(DosQFileInfo(file, 2, buffer, sizeof buffer), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosQFileInfo(file, 1, buffer, 21), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosClose(file), NO_ERROR);
}

TEST_F(FilesTest, FileStatusRefusesFilesOfFourGibibytesOrMore) {
  // The first size is the largest that a 32-bit field can hold. Cut to 32 bits, the other two
  // would pass for files of 0 and 5 bytes, so they must fail instead.
  for (off_t size : {off_t(0xFFFFFFFF), off_t(0x100000000), off_t(0x100000005)}) {
    SCOPED_TRACE(size);
    std::string path = Host("BIG.DAT");
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    if (ftruncate(fd, size) != 0) GTEST_SKIP() << "no sparse files here";
    close(fd);
    HFILE file;
    USHORT action;
    ASSERT_EQ(Open(path, FILE_OPEN, kRead, &file, &action), NO_ERROR);
    FILESTATUS status{};
    USHORT expected = size > off_t(0xFFFFFFFF) ? ERROR_FILE_TOO_LARGE : NO_ERROR;
    EXPECT_EQ(DosQFileInfo(file, 1, &status, sizeof status), expected);
    if (expected == NO_ERROR) {
      EXPECT_EQ(status.cbFile, 0xFFFFFFFFu);
    }
    EXPECT_EQ(DosClose(file), NO_ERROR);
  }
}

TEST_F(FilesTest, OpenErrorsNameTheirCause) {
  File("c/LOCKED/INSIDE.DAT");
  chmod(Dir("c/LOCKED").c_str(), 0);
  HFILE file;
  USHORT action;
  // A missing directory on the way gives a path error; a missing last name, as in the table of
  // open flags, gives ERROR_FILE_NOT_FOUND. An empty path counts as the latter.
  EXPECT_EQ(Open(Host("NOWHERE/X.DAT"), FILE_OPEN, kRead, &file, &action), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open("Q:\\X.DAT", FILE_OPEN, kRead, &file, &action), ERROR_INVALID_DRIVE);
  EXPECT_EQ(Open("", FILE_OPEN, kRead, &file, &action), ERROR_FILE_NOT_FOUND);
  // Root may enter a directory whatever its mode, so the refusal can only be expected from other
  // users.
  if (geteuid() != 0) {
    EXPECT_EQ(Open(Host("LOCKED/INSIDE.DAT"), FILE_OPEN, kRead, &file, &action), ERROR_ACCESS_DENIED);
  }
  // Gives the owner access again, without which the file inside could not be deleted with the
  // temporary directory.
  chmod(Dir("c/LOCKED").c_str(), 0700);
}

}  // namespace
