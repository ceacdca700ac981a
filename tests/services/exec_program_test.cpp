// DosExecPgm: the splitting of the argument text, a child's arguments and
// working directory, waiting and not waiting, reaping, and failures.
#include <dirent.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/drive_map.h"
#include "platform/kernel.h"
#include "services/exec_arguments.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Checks program launching at two levels: the splitting of argument text on in-memory blocks, then
// real children started through DosExecPgm. The fixture maps drive C to a temporary directory and
// makes \WORK current. The children are mostly the ARGV_DUMP program, steered by environment
// variables that name its dump file, its exit code and a file to wait for. The tests read the dump
// back line by line and count children in /proc to see what was waited for or reaped.
TEST(SplitArgumentText, RunsOfBlanksSeparateWords) {
  // Quotes do not group: "two words" x gives three words with the quote characters kept. Tabs
  // separate words as blanks do, and text of blanks alone gives no words.
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"=PIC.BMP 10 20 330 260", {"=PIC.BMP", "10", "20", "330", "260"}},
      {"  *   -5\t\t7  ", {"*", "-5", "7"}},
      {"MY PICTURE.BMP 1", {"MY", "PICTURE.BMP", "1"}},
      {"\"two words\" x", {"\"two", "words\"", "x"}},
      {"C:\\PICS\\A.JPG", {"C:\\PICS\\A.JPG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(execargs::SplitArgumentText(c.text), c.words);
  }
}

TEST(SplitArgumentText, BlockGivesTheProgramNameFirst) {
  // The literal's own terminator supplies the second closing zero, so the block is name, zero,
  // text, zero, zero. Dropping the written final \0 would leave the list of strings without its
  // end mark.
  const char block[] = "C:\\QUILVO.EXE\0=A.BMP 1 2\0";
  EXPECT_EQ(execargs::ArgumentVector(block, "x"), (Words{"C:\\QUILVO.EXE", "=A.BMP", "1", "2"}));
  EXPECT_EQ(execargs::ArgumentVector("prog\0\0", "x"), Words{"prog"});
  // Without a block the second argument becomes the only word; with one, as above, it is ignored.
  EXPECT_EQ(execargs::ArgumentVector(nullptr, "fallback"), Words{"fallback"});
  EXPECT_EQ(execargs::EnvironmentStrings("A=1\0B=2\0"), (Words{"A=1", "B=2"}));
}

// Children of this process that exist, zombies included.
int ChildProcesses() {
  int count = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    // Entries without a readable stat file are skipped, among them processes that ended after the
    // directory was listed.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid: comm may hold blanks, so read after the last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    // From "42 (my prog) Z 17" the text left is "Z 17", so state is Z and ppid 17. A line of
    // another shape leaves ppid at 0, which never equals getpid().
    char state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) ++count;
  }
  closedir(proc);
  return count;
}

// Waits (bounded) until cond holds.
template <typename Cond>
bool Eventually(Cond cond) {
  // Up to 1000 sleeps of 10 ms give a limit of about ten seconds, not counting the time cond
  // takes; the last call covers a change during the final sleep.
  for (int i = 0; i < 1000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

class ExecTest : public ::testing::Test {
 protected:
  // The members, PM_DRIVES included, exist before SetUp runs, so the reload can pick up the new
  // mapping. Drive 3 is C, counting from A as 1, and WORK has to be created before DosChDir can
  // enter it.
  void SetUp() override {
    fs::create_directory(drive_.path() / "WORK");
    kernel::ReloadDriveMap();
    ASSERT_EQ(DosSelectDisk(3), 0);
    ASSERT_EQ(DosChDir("\\WORK", 0), 0);
  }
  void TearDown() override { kernel::ReloadDriveMap(); }

  // A dump that does not exist yet gives no lines rather than an error, so this can be polled
  // while the child is still running.
  Words Dump() {
    std::ifstream in(dump_);
    Words lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The zeros are added by count because a literal converted to std::string would stop at its
  // first zero. Block("dump", "x y") holds dump, zero, x y, zero, zero, and c_str() hands over all
  // of it.
  std::string Block(const std::string& name, const std::string& text) {
    return name + std::string(1, '\0') + text + std::string(2, '\0');
  }

  testenv::TempDir drive_;
  testenv::TempDir home_;
  // Declaration order matters here: the directories must be built before the variables that hold
  // their paths, and dump_ before dumpEnv_.
  testenv::ScopedEnv drives_{"PM_DRIVES", "C=" + drive_.str()};
  testenv::ScopedEnv homeEnv_{"HOME", home_.str()};
  fs::path dump_ = home_.path() / "dump.txt";
  testenv::ScopedEnv dumpEnv_{"ARGV_DUMP_FILE", dump_.string()};
};

TEST_F(ExecTest, SyncChildGetsItsArgumentsAndTheCurrentDirectory) {
  testenv::ScopedEnv status("ARGV_DUMP_EXIT", "7");
  const std::string block = Block("C:\\QUILVO.EXE", "=MY PIC.BMP  -1 2\t3 \"4\"");
  // Both codes start at 99, so the 0 and 7 expected below can only come from the call.
  RESULTCODES results{99, 99};
  char failName[64] = "untouched";
  EXPECT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, block.c_str(), nullptr, &results, ARGV_DUMP),
            0);
  EXPECT_EQ(results.codeTerminate, 0);
  EXPECT_EQ(results.codeResult, 7);
  // The dump lists the working directory first, then the arguments. The first argument is the name
  // from the block, not the path of the program that was run.
  EXPECT_EQ(Dump(), (Words{fs::canonical(drive_.path() / "WORK").string(), "C:\\QUILVO.EXE", "=MY",
                           "PIC.BMP", "-1", "2", "3", "\"4\""}));
}

TEST_F(ExecTest, ProgramNameIsRelativeToTheCurrentDirectoryNeverThePath) {
  fs::copy_file(ARGV_DUMP, drive_.path() / "WORK" / "dumper");
  fs::permissions(drive_.path() / "WORK" / "dumper", fs::perms::owner_all);
  RESULTCODES results{};
  const std::string block = Block("dumper", "a");
  EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, block.c_str(), nullptr, &results, "dumper"), 0);
  EXPECT_EQ(Dump(), (Words{fs::canonical(drive_.path() / "WORK").string(), "dumper", "a"}));

  // "sh" is on the command path but not in the current directory.
  char failName[16];
  const std::string sh = Block("sh", "-c true");
  EXPECT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, sh.c_str(), nullptr, &results, "sh"),
            ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failName, "sh");
}

TEST_F(ExecTest, AsyncReturnsAtOnceAndLeavesNoZombie) {
  const fs::path go = home_.path() / "go";
  testenv::ScopedEnv wait("ARGV_DUMP_WAIT", go.string());
  const std::string block = Block("dump", "x y");
  RESULTCODES results{};
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNC, block.c_str(), nullptr, &results, ARGV_DUMP), 0);
  // The child is still waiting for the go file, so nothing was waited for.
  EXPECT_FALSE(fs::exists(dump_));
  EXPECT_EQ(ChildProcesses(), 1);
  testenv::WriteFile(go, {});
  // Four lines mean the dump is complete: the directory, dump, x and y.
  EXPECT_TRUE(Eventually([&] { return Dump().size() == 4; }));
  // Nothing in this test waits for the child, so the count reaches 0 only if it is reaped
  // elsewhere in this process.
  EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

TEST_F(ExecTest, ChildsEndDoesNotInterruptARead) {
  // The async child ends while this process is blocked in read(); a helper
  // process writes the byte only after the child has written its dump.
  const fs::path go = home_.path() / "go";
  testenv::ScopedEnv wait("ARGV_DUMP_WAIT", go.string());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string block = Block("dump", "");
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNC, block.c_str(), nullptr, nullptr, ARGV_DUMP), 0);
  fflush(nullptr);
  const pid_t writer = fork();
  if (writer == 0) {
    // Gives the parent time to block in read() before the child is allowed to go on.
    usleep(100000);
    testenv::WriteFile(go, {});
    while (!fs::exists(dump_)) usleep(10000);
    usleep(200000);  // time for the child to end and its signal to arrive
    // _exit runs no destructors, so the helper leaves the temporary directories to the parent.
    _exit(write(fds[1], "b", 1) == 1 ? 0 : 1);
  }
  char byte = 0;
  // A read cut short by the child's end would return -1 here instead of 1.
  EXPECT_EQ(read(fds[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'b');
  int status = 0;
  waitpid(writer, &status, 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

TEST_F(ExecTest, FailuresGiveACodeAndTheModuleName) {
  const fs::path notProgram = drive_.path() / "WORK" / "TEXT.TXT";
  // Plain text with execute permission: the start gets past the permission check and fails on the
  // format.
  testenv::WriteFile(notProgram, {'h', 'i', '\n'});
  fs::permissions(notProgram, fs::perms::owner_all);
  const fs::path noAccess = drive_.path() / "WORK" / "LOCKED";
  testenv::WriteFile(noAccess, {0});
  fs::permissions(noAccess, fs::perms::owner_read);
  struct Case {
    const char* name;
    USHORT flags;
    USHORT code;
  } cases[] = {
      {"C:\\WORK\\MISSING.EXE", EXEC_SYNC, ERROR_FILE_NOT_FOUND},
      {"C:\\NODIR\\MISSING.EXE", EXEC_ASYNC, ERROR_PATH_NOT_FOUND},
      {"C:\\WORK\\TEXT.TXT", EXEC_ASYNC, ERROR_BAD_FORMAT},
      {"C:\\WORK", EXEC_SYNC, ERROR_ACCESS_DENIED},
      {"C:\\WORK\\TEXT.TXT", EXEC_ASYNCRESULT, ERROR_INVALID_FUNCTION},
  };
  // EXEC_ASYNC must report a failed start through the return code too, although it does not wait
  // for the child.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char failName[12];
    RESULTCODES results{};
    const std::string block = Block(c.name, "");
    EXPECT_EQ(DosExecPgm(failName, sizeof failName, c.flags, block.c_str(), nullptr, &results, c.name),
              c.code);
    // The name is cut to the buffer: 12 bytes hold 11 characters and the zero, so
    // C:\WORK\MISSING.EXE becomes C:\WORK\MIS.
    EXPECT_EQ(std::string(failName), std::string(c.name).substr(0, sizeof failName - 1));
  }
  if (geteuid() != 0) {  // root may run anything
    char failName[32];
    RESULTCODES results{};
    EXPECT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, nullptr, nullptr, &results, "LOCKED"),
              ERROR_ACCESS_DENIED);
  }
  // A failed start must not leave a child behind, not even a zombie.
  EXPECT_EQ(ChildProcesses(), 0);
}

}  // namespace
