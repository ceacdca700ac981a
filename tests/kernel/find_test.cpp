// DosFindFirst, DosFindNext and DosFindClose.
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

using Names = std::vector<std::string>;

// Builds a small host tree before each test and maps it as drive C, so that searches made through
// the Dos calls can be compared with files whose names, sizes and kinds are known. The tests
// either collect a whole search with Found or call the Dos functions themselves when handles,
// counts and return codes matter. Changes to the tree go through the host path in c_, past the Dos
// calls.
class FindTest : public DriveFixture {
 protected:
  void SetUp() override {
    c_ = Dir("c");
    File("c/Pics/B.JPG", 10);
    File("c/Pics/a.bmp", 20);
    File("c/Pics/.secret.bmp");
    File("c/Pics/A long name.bmp");
    Dir("c/Pics/Sub");
    Dir("c/Pics/.cache");
    // A named pipe is neither a regular file nor a directory; in the cases below it is listed only
    // where FILE_SYSTEM is asked for.
    mkfifo((c_ / "Pics/PIPE.BMP").c_str(), 0600);
    File("c/Summer Holiday 2019/IMG.JPG");
    // Map comes after the tree is made because it enters c_, which must exist, and reloads the
    // drives from the new PM_DRIVES.
    Map("C=" + c_.string(), c_);
  }

  // Every name one search reports, one record at a time.
  Names Found(const char* searchPath, USHORT attributes) {
    // A missing path and a pattern without matches both give an empty list here, so return codes
    // need a test of their own.
    Names names;
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF found;
    USHORT count = 1;
    USHORT rc = DosFindFirst(searchPath, &dir, attributes, &found, sizeof found, &count, 0);
    // count is both request and result: it stays 1 while a record arrives, which also asks for the
    // next one, and the 0 of a failed call ends the loop.
    while (count == 1) {
      names.emplace_back(found.achName, found.cchName);
      DosFindNext(dir, &found, sizeof found, &count);
    }
    // A failed first call leaves no handle to close.
    if (rc == NO_ERROR) {
      EXPECT_EQ(DosFindClose(dir), NO_ERROR);
    }
    return names;
  }

  std::filesystem::path c_;
};

TEST_F(FindTest, AttributeFilterAndOrder) {
  // The attributes add to the plain files rather than select alone. The order fits the host names,
  // not the short ones: "A long name.bmp" precedes "a.bmp" because a blank (0x20) sorts before a
  // dot (0x2E), although ALONGN~1.BMP by itself would come after A.BMP.
  const struct {
    const char* searchPath;
    USHORT attributes;
    Names names;
  } cases[] = {
      {"C:\\PICS\\*.*", FILE_NORMAL, {"ALONGN~1.BMP", "a.bmp", "B.JPG"}},
      {"C:\\PICS\\*.*", FILE_DIRECTORY, {".", "..", "ALONGN~1.BMP", "a.bmp", "B.JPG", "Sub"}},
      {"C:\\PICS\\*.*", FILE_DIRECTORY | FILE_HIDDEN,
       {".", "..", "CACHE~1", "SECRET~1.BMP", "ALONGN~1.BMP", "a.bmp", "B.JPG", "Sub"}},
      {"C:\\PICS\\*.BMP", FILE_SYSTEM, {"ALONGN~1.BMP", "a.bmp", "PIPE.BMP"}},
      {"C:\\*.*", FILE_DIRECTORY, {"Pics", "SUMMER~1"}},
      {"C:\\pics\\a*.bmp", FILE_NORMAL, {"ALONGN~1.BMP", "a.bmp"}},
      {"C:\\SUMMER~1\\*.jpg", FILE_NORMAL, {"IMG.JPG"}},
      {"C:/Summer Holiday 2019/*.*", FILE_NORMAL, {"IMG.JPG"}},
      {"C:\\PICS\\*.TIF", FILE_NORMAL, {}},
      {"C:\\NOWHERE\\*.*", FILE_NORMAL, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.searchPath);
    EXPECT_EQ(Found(c.searchPath, c.attributes), c.names);
  }
  // Both a bare pattern and one with just "C:" start from the directory set here.
  ASSERT_EQ(DosChDir("C:\\PICS", 0), NO_ERROR);
  EXPECT_EQ(Found("*.bmp", FILE_NORMAL), (Names{"ALONGN~1.BMP", "a.bmp"})) << "the current directory";
  EXPECT_EQ(Found("C:b.*", FILE_NORMAL), (Names{"B.JPG"}));
}

// Names are ordered by their upper-case form, byte by byte, and names of
// one upper-case form by their own bytes.
TEST_F(FindTest, NamesAreOrderedWithoutRegardToCase) {
  // Folding to upper case puts "_z" (0x5F) after "Z" (0x5A); folding to lower case would put it
  // before "z" (0x7A). "A" and "a" tie when folded, so their own bytes 0x41 and 0x61 decide. The
  // host file system must keep such pairs as two files.
  const std::filesystem::path dir = Dir("c/order");
  for (const char* name : {"b", "B", "a", "A", "_z", "~y", "Z", "aa", "a.b"}) testenv::WriteFile(dir / name, {});
  EXPECT_EQ(Found("C:\\ORDER\\*", FILE_NORMAL), (Names{"A", "a", "a.b", "aa", "B", "b", "Z", "_z", "~y"}));
}

// A search reads its directory as it is when it starts: every change made
// since the last search shows at once, however soon it follows.
TEST_F(FindTest, EverySearchSeesTheChangesSinceTheLastOne) {
  const std::filesystem::path pics = c_ / "Pics";
  // The steps build on each other, so each expected list includes the effects of the steps before
  // it and their order matters.
  struct Step {
    const char* what;
    std::function<void()> change;
    Names names;
  } steps[] = {
      {"as it was", [] {}, {"ALONGN~1.BMP", "a.bmp", "B.JPG"}},
      {"a file made", [&] { testenv::WriteFile(pics / "c.bmp", {}); }, {"ALONGN~1.BMP", "a.bmp", "B.JPG", "c.bmp"}},
      {"renamed", [&] { std::filesystem::rename(pics / "c.bmp", pics / "D.bmp"); },
       {"ALONGN~1.BMP", "a.bmp", "B.JPG", "D.bmp"}},
      {"removed", [&] { std::filesystem::remove(pics / "a.bmp"); }, {"ALONGN~1.BMP", "B.JPG", "D.bmp"}},
      {"made and removed again",
       [&] {
         testenv::WriteFile(pics / "e.bmp", {});
         std::filesystem::remove(pics / "e.bmp");
       },
       {"ALONGN~1.BMP", "B.JPG", "D.bmp"}},
      {"a second long name", [&] { testenv::WriteFile(pics / "A long name 2.bmp", {}); },
       {"ALONGN~1.BMP", "ALONGN~2.BMP", "B.JPG", "D.bmp"}},
      {"the directory replaced",
       [&] {
         // The path stays the same but names a different directory, so entries remembered from the
         // old one would show up here.
         std::filesystem::rename(pics, c_ / "Old");
         std::filesystem::create_directory(pics);
         testenv::WriteFile(pics / "z.bmp", {});
       },
       {"z.bmp"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(Found("C:\\PICS\\*.*", FILE_NORMAL), step.names);
    EXPECT_EQ(Found("C:\\PICS\\*.*", FILE_NORMAL), step.names) << "read again unchanged";
  }
}

TEST_F(FindTest, RecordsCarryNameSizeAndAttributes) {
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF found[3];
  // Six entries match and are fetched as 3, 2 and 1, with count giving the wanted number going in
  // and the delivered number coming out.
  USHORT count = 3;
  ASSERT_EQ(DosFindFirst("C:\\PICS\\*.*", &dir, FILE_DIRECTORY, found, sizeof found, &count, 0), NO_ERROR);
  EXPECT_NE(dir, HDIR_CREATE);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(found[2].achName, "ALONGN~1.BMP");
  // The length leaves out the terminator: 8 + 1 + 3 = 12.
  EXPECT_EQ(found[2].cchName, 12);
  EXPECT_EQ(found[2].attrFile, FILE_NORMAL);
  EXPECT_EQ(found[0].attrFile, FILE_DIRECTORY);
  count = 5;
  ASSERT_EQ(DosFindNext(dir, found, 2 * sizeof(FILEFINDBUF), &count), NO_ERROR);
  EXPECT_EQ(count, 2) << "as many as the buffer holds";
  EXPECT_STREQ(found[0].achName, "a.bmp");
  EXPECT_EQ(found[0].cbFile, 20u);
  EXPECT_STREQ(found[1].achName, "B.JPG");
  // Fewer records than asked for is still a success; the error comes only from the next call,
  // which finds nothing left.
  count = 5;
  ASSERT_EQ(DosFindNext(dir, found, sizeof found, &count), NO_ERROR);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(found[0].achName, "Sub");
  count = 1;
  EXPECT_EQ(DosFindNext(dir, found, sizeof found, &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0);
  // Reaching the end does not release the handle, so it still has to be closed, and only then do
  // further calls reject it.
  EXPECT_EQ(DosFindClose(dir), NO_ERROR);
  count = 1;
  EXPECT_EQ(DosFindNext(dir, found, sizeof found, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DosFindClose(dir), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, HandlesAreCreatedPerSearchAndFailuresReportNothing) {
  HDIR first = HDIR_CREATE, second = HDIR_CREATE;
  FILEFINDBUF found;
  USHORT count = 1;
  ASSERT_EQ(DosFindFirst("C:\\PICS\\*.*", &first, FILE_NORMAL, &found, sizeof found, &count, 0), NO_ERROR);
  count = 1;
  ASSERT_EQ(DosFindFirst("C:\\PICS\\*.*", &second, FILE_NORMAL, &found, sizeof found, &count, 0), NO_ERROR);
  EXPECT_NE(first, second);
  EXPECT_EQ(DosFindClose(first), NO_ERROR);
  EXPECT_EQ(DosFindClose(second), NO_ERROR);

  // The last case is one byte short of a single record. In each case count must drop from 1 to 0
  // and dir must keep HDIR_CREATE, so a caller has nothing to close.
  const struct {
    const char* searchPath;
    USHORT cbBuf;
    USHORT rc;
  } failures[] = {
      {"C:\\PICS\\*.TIF", sizeof found, ERROR_NO_MORE_FILES},
      {"C:\\NOWHERE\\*.*", sizeof found, ERROR_PATH_NOT_FOUND},
      {"Q:\\*.*", sizeof found, ERROR_INVALID_DRIVE},
      {"C:\\PICS\\*.*", sizeof found - 1, ERROR_BUFFER_OVERFLOW},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.searchPath);
    HDIR dir = HDIR_CREATE;
    count = 1;
    EXPECT_EQ(DosFindFirst(f.searchPath, &dir, FILE_NORMAL, &found, f.cbBuf, &count, 0), f.rc);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dir, HDIR_CREATE);
  }
  // Any value here other than HDIR_CREATE is taken as the handle of an existing search, and no
  // open search has this one.
  HDIR unknown = 0x1234;
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\PICS\\*.*", &unknown, FILE_NORMAL, &found, sizeof found, &count, 0),
            ERROR_INVALID_HANDLE);
}

}  // namespace
