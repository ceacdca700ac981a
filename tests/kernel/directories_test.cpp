// Drives and directories: DosQCurDisk, DosSelectDisk, DosChDir, DosQCurDir.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

// Checks how the selected drive, the directory remembered for each drive and the host process's
// working directory move together. SetUp maps A, C and D to real directories and E to one that
// does not exist, then starts in C. The tests change state through DosSelectDisk and DosChDir and
// read it back from three sides: Current asks for the drive, CurDir for a drive's directory and
// ProcessDir for the host's view. The working directory belongs to the whole process, so the base
// fixture's TearDown puts it back.
class DirectoriesTest : public DriveFixture {
 protected:
  void SetUp() override {
    c_ = Dir("c");
    d_ = Dir("d");
    Dir("c/PICS/1993");
    Dir("d/Long Directory Name/inner");
    Map("A=" + Dir("a").string() + ";C=" + c_.string() + ";D=" + d_.string() + ";E=" + (root_.path() / "gone").string(),
        c_);
  }
  USHORT Current() {
    USHORT drive = 0;
    DosQCurDisk(&drive, nullptr);
    return drive;
  }
  // Folds the return code into the text, so one comparison covers both outcomes. Drive 0 stands
  // for the selected drive, 1 for A and so on.
  std::string CurDir(USHORT drive) {
    BYTE buffer[256];
    USHORT length = sizeof buffer;
    USHORT rc = DosQCurDir(drive, buffer, &length);
    return rc == NO_ERROR ? std::string(reinterpret_cast<char*>(buffer)) : "error " + std::to_string(rc);
  }
  std::filesystem::path ProcessDir() { return std::filesystem::current_path(); }

  std::filesystem::path c_, d_;
};

TEST_F(DirectoriesTest, SelectDiskTakesOnlyMappedDrives) {
  EXPECT_EQ(Current(), 3);
  // 2 is B, which is unmapped; 5 is E, mapped but without a directory; 27 and 0xFFFF lie past Z.
  // The 0 that means "selected drive" to CurDir is no drive here.
  for (USHORT d : {0, 2, 5, 26, 27, 0xFFFF}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(DosSelectDisk(d), ERROR_INVALID_DRIVE);
    EXPECT_EQ(Current(), 3);
  }
  EXPECT_EQ(DosSelectDisk(4), NO_ERROR);
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(ProcessDir(), d_) << "the process follows";
}

TEST_F(DirectoriesTest, EachDriveKeepsItsOwnDirectory) {
  ASSERT_EQ(DosChDir("pics\\1993", 0), NO_ERROR);
  EXPECT_EQ(ProcessDir(), c_ / "PICS/1993");
  ASSERT_EQ(DosChDir("D:\\LONGDI~1\\inner", 0), NO_ERROR);
  EXPECT_EQ(Current(), 3) << "DosChDir changes no drive";
  EXPECT_EQ(ProcessDir(), c_ / "PICS/1993");
  EXPECT_EQ(CurDir(0), "PICS\\1993");
  EXPECT_EQ(CurDir(4), "LONGDI~1\\inner") << "in short names";
  ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
  EXPECT_EQ(ProcessDir(), d_ / "Long Directory Name/inner");
  // From LONGDI~1\inner the first step reaches LONGDI~1 and the second the root; the third stays
  // there and still succeeds.
  ASSERT_EQ(DosChDir("..", 0), NO_ERROR);
  ASSERT_EQ(DosChDir("..", 0), NO_ERROR);
  ASSERT_EQ(DosChDir("..", 0), NO_ERROR) << "the root is as far as it goes";
  EXPECT_EQ(CurDir(0), "");
  ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
  EXPECT_EQ(CurDir(0), "PICS\\1993");
}

TEST_F(DirectoriesTest, HostPathsChangeTheDriveThatHoldsThem) {
  ASSERT_EQ(DosChDir((d_ / "Long Directory Name").c_str(), 0), NO_ERROR);
  EXPECT_EQ(CurDir(4), "LONGDI~1");
  EXPECT_EQ(DosChDir("/", 0), ERROR_PATH_NOT_FOUND) << "no drive holds the host root";
}

TEST_F(DirectoriesTest, FailedChangesLeaveEverythingAsItWas) {
  ASSERT_EQ(DosChDir("PICS", 0), NO_ERROR);
  std::filesystem::path before = ProcessDir();
  // The last path is relative to PICS: it enters 1993, climbs back through PICS to the root and
  // fails only at NOPE, so a half-walked path must not be kept.
  for (const char* path : {"MISSING", "C:\\PICS\\MISSING\\DEEPER", "Q:\\", "", "1993\\..\\..\\NOPE"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(DosChDir(path, 0), NO_ERROR);
    EXPECT_EQ(CurDir(0), "PICS");
    EXPECT_EQ(ProcessDir(), before);
  }
  std::filesystem::path file = File("c/PICS/FILE.TXT");
  EXPECT_EQ(DosChDir("FILE.TXT", 0), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSelectDisk(5), ERROR_INVALID_DRIVE) << "a drive whose directory is missing";
}

TEST_F(DirectoriesTest, QueryFailsCleanlyWhenTheBufferIsTooSmall) {
  ASSERT_EQ(DosChDir("PICS\\1993", 0), NO_ERROR);
  BYTE buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The text has 9 characters and its terminating zero makes 10, so 9 is one byte short. The
  // failed call puts the needed size into length.
  USHORT length = 9;
  BYTE exact[10];
  ASSERT_EQ(DosQCurDir(0, exact, &length), ERROR_BUFFER_OVERFLOW) << "PICS\\1993 needs 10 bytes";
  EXPECT_EQ(length, 10);
  length = 5;
  EXPECT_EQ(DosQCurDir(0, buffer, &length), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(buffer[0], 'x') << "nothing written";
  length = 10;
  EXPECT_EQ(DosQCurDir(0, exact, &length), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(exact), "PICS\\1993");
  EXPECT_EQ(CurDir(2), "error " + std::to_string(ERROR_INVALID_DRIVE));
}

TEST_F(DirectoriesTest, ARemovedCurrentDirectoryFallsBackTowardsTheRoot) {
  // D is changed while C is selected, so the process does not stand in the directory removed next.
  // The loss shows only when D is selected, and with both levels gone the fallback ends at D's
  // root.
  ASSERT_EQ(DosChDir("D:\\LONGDI~1\\inner", 0), NO_ERROR);
  std::filesystem::remove_all(d_ / "Long Directory Name");
  ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
  EXPECT_EQ(ProcessDir(), d_);
  EXPECT_EQ(CurDir(0), "");
}

}  // namespace
