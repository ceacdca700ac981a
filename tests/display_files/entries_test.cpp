// The entry list and the directory changes of the viewer's browsing.
#include <cstdio>
#include <cstring>

#include "display/entries.h"
#include "display/huge.h"
#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

using Texts = std::vector<std::string>;

// Tests the list that the viewer browses by, with temporary folders standing for drives A, C and
// D, and C current at the start. ListFiles and ListDirectories fill one shared list and return its
// total length, and GetListEntry reads it back by index. Passing the last total as the next start
// appends another pattern's files, while a start of 0 begins again. ChangeDirectory accepts the
// bracketed texts that the directory list produces, so the two must agree on their form.
class EntriesTest : public DriveFixture {
 protected:
  void SetUp() override {
    a_ = Dir("a");
    c_ = Dir("c");
    d_ = Dir("d");
    Map("A=" + a_.string() + ";C=" + c_.string() + ";D=" + d_.string(), c_);
  }
  Texts Entries(USHORT count) {
    Texts texts;
    for (SHORT i = 0; i < static_cast<SHORT>(count); ++i) {
      CHAR text[64];
      EXPECT_EQ(GetListEntry(i, text), 1);
      texts.push_back(text);
    }
    return texts;
  }
  std::string Current() {
    CHAR text[66];
    // Filled with x so that the terminator found below can only come from the call.
    std::memset(text, 'x', sizeof text);
    QueryCurrentDirectory(text);
    EXPECT_NE(std::memchr(text, '\0', sizeof text), nullptr);
    return text;
  }

  std::filesystem::path a_, c_, d_;
};

TEST_F(EntriesTest, FileListsAppendPatternByPattern) {
  for (const char* name : {"A.BMP", "B.JPG", "C.TIF", "D.TXT", ".E.BMP"}) File(std::string("c/") + name);
  EXPECT_EQ(ListFiles("*.bmp", 0), 1);
  EXPECT_EQ(ListFiles("*.jpg", 1), 2);
  EXPECT_EQ(ListFiles("*.tif", 2), 3);
  EXPECT_EQ(Entries(3), (Texts{"A.BMP", "B.JPG", "C.TIF"}));
  // Four, not five: the name that starts with a dot is not listed.
  EXPECT_EQ(ListFiles("*.*", 0), 4);
  EXPECT_EQ(Entries(4), (Texts{"A.BMP", "B.JPG", "C.TIF", "D.TXT"}));
  EXPECT_EQ(ListFiles("*.gif", 0), 0);
  // The list is empty after the GIF search, so the start of 7 falls back to 0.
  EXPECT_EQ(ListFiles("*.bmp", 7), 1) << "a start past the list appends at its end";
}

TEST_F(EntriesTest, ANameTwoPatternsMatchIsListedOnce) {
  File("c/scan.tiff");  // listed as SCAN~1.TIF, which "*.tif" matches too
  File("c/B.TIF");
  EXPECT_EQ(ListFiles("*.tif", 0), 2);
  // The long name matches this pattern, but its alias is already in the list, so the total stays
  // 2.
  EXPECT_EQ(ListFiles("*.tiff", 2), 2);
  EXPECT_EQ(Entries(2), (Texts{"B.TIF", "SCAN~1.TIF"}));
}

// Every entry of a folder is listed, up to the 16-bit count; lists of up to
// 128 entries are as they always were.
TEST_F(EntriesTest, ListsHoldEveryEntryAndOutsideIsEmpty) {
  // Numbers of equal width sort in numeric order, so index i holds P followed by 1000 + i.
  for (int i = 0; i < 130; ++i) File("c/P" + std::to_string(1000 + i) + ".BMP");
  EXPECT_EQ(ListFiles("*.BMP", 0), 130);
  CHAR text[64] = "stale";
  // One past the end, a negative index and the largest index all succeed with an empty text.
  for (SHORT index : {SHORT(130), SHORT(-1), SHORT(32767)}) {
    SCOPED_TRACE(index);
    std::strcpy(text, "stale");
    EXPECT_EQ(GetListEntry(index, text), 1);
    EXPECT_STREQ(text, "");
  }
  GetListEntry(127, text);
  EXPECT_STREQ(text, "P1127.BMP");
  GetListEntry(129, text);
  EXPECT_STREQ(text, "P1129.BMP");
}

// 32767 entries, the 16-bit count, and the list ends there: of 16384 BMP
// and 16384 JPEG files, appended pattern by pattern, the last is not listed.
TEST_F(EntriesTest, ListsStopAtTheSixteenBitCount) {
  const std::filesystem::path dir = Dir("c/MANY");
  for (int i = 0; i < 32768; ++i) {
    const std::string name = (dir / ("F" + std::to_string(100000 + i) + (i < 16384 ? ".BMP" : ".JPG"))).string();
    std::FILE* f = std::fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(ChangeDirectory("[MANY]"), 1);
  EXPECT_EQ(ListFiles("*.BMP", 0), 16384);
  // 16384 + 16384 is 32768, one more than a SHORT can hold, so the final file is left out and
  // index 32766 is the last one filled.
  EXPECT_EQ(ListFiles("*.JPG", 16384), 32767);
  CHAR text[64];
  GetListEntry(32766, text);
  EXPECT_STREQ(text, "F132766.JPG");
  GetListEntry(32767, text);
  EXPECT_STREQ(text, "");
}

TEST_F(EntriesTest, ATextThatNoLongerFitsTheStoreEndsTheList) {
  File("c/FIRST.BMP");
  File("c/SECOND.BMP");
  ASSERT_EQ(ListFiles("FIRST.BMP", 0), 1);
  // Moves the free pointer to 8 bytes before the end, which imitates a nearly full store without
  // creating the files to fill it.
  EntryList.nextFree = EntryList.store + sizeof EntryList.store - 8;
  EXPECT_EQ(ListFiles("*.BMP", 1), 1) << "SECOND.BMP needs 11 bytes, 8 are left";
  EXPECT_EQ(Entries(1), (Texts{"FIRST.BMP"}));
}

TEST_F(EntriesTest, DirectoryListHoldsSubdirectoriesThenDrives) {
  Dir("c/PICS/X");
  Dir("c/PICS/Y");
  File("c/PICS/FILE.BMP");
  ASSERT_EQ(ChangeDirectory("C:\\PICS"), 1);
  // Two dot entries, two subdirectories and three drives; FILE.BMP is not counted.
  EXPECT_EQ(ListDirectories("*.*"), 7);
  EXPECT_EQ(Entries(7), (Texts{"[.]", "[..]", "[X]", "[Y]", "[=A=]", "[=C=]", "[=D=]"}));
  EXPECT_EQ(Current(), "C:\\PICS") << "the probe restores the drive and its directory";
  EXPECT_EQ(std::filesystem::current_path(), c_ / "PICS");
}

// Every directory comes before the drives, past the 64 of old.
TEST_F(EntriesTest, DirectoryListHoldsEveryDirectoryBeforeTheDrives) {
  for (int i = 0; i < 70; ++i) Dir("c/SUB/D" + std::to_string(100 + i));
  ASSERT_EQ(ChangeDirectory("[SUB]"), 1);
  EXPECT_EQ(ListDirectories("*.*"), 2 + 70 + 3);
  Texts texts = Entries(75);
  EXPECT_EQ(texts[0], "[.]");
  // Two dot entries come first, so D100 is at index 2 and D169 at 2 + 69 = 71.
  EXPECT_EQ(texts[71], "[D169]");
  EXPECT_EQ(texts[72], "[=A=]");
  EXPECT_EQ(texts[74], "[=D=]");
}

TEST_F(EntriesTest, ChangeDirectoryUnderstandsEntriesAndDrivePaths) {
  Dir("c/PICS/1993");
  Dir("d/WORK");
  // Each drive remembers its own directory. D is set here while C stays current, so choosing [=d=]
  // first lands in D:\WORK.
  ASSERT_EQ(DosChDir("D:\\WORK", 0), NO_ERROR);
  const struct {
    const char* text;
    USHORT result;
    const char* after;
  } steps[] = {
      {"[=d=]", 1, "D:\\WORK"},       {"[..]", 1, "D:\\"},           {"C:\\PICS", 1, "C:\\PICS"},
      {"[1993]", 1, "C:\\PICS\\1993"}, {"PICS", 0, "C:\\PICS\\1993"}, {"[=D=]", 1, "D:\\"},
      {"[=Q=]", 0, "D:\\"},           {"[MISSING]", 0, "D:\\"},      {"[", 0, "D:\\"},
      {"c:\\pics", 1, "C:\\PICS"},    {"", 0, "C:\\PICS"},           {"[=c=]xyz", 1, "C:\\PICS"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(ChangeDirectory(s.text), s.result);
    EXPECT_EQ(Current(), s.after);
  }
}

TEST_F(EntriesTest, LongNamesAreListedOpenedAndEnteredByAlias) {
  File("c/Summer Holiday 2019/IMG_20190704_101500.jpg", 3);
  Dir("c/=C=");
  // A root has no dot entries, so only the two folders and three drives count.
  EXPECT_EQ(ListDirectories("*.*"), 2 + 3);
  EXPECT_EQ(Entries(2), (Texts{"[_C_~1]", "[SUMMER~1]"})) << "a name that reads as a drive entry is aliased";
  ASSERT_EQ(ChangeDirectory("[_C_~1]"), 1);
  // The alias leads to the real folder, whose name would otherwise read as drive C.
  EXPECT_EQ(std::filesystem::current_path(), c_ / "=C=");
  ASSERT_EQ(ChangeDirectory("[..]"), 1);

  ASSERT_EQ(ChangeDirectory("[SUMMER~1]"), 1);
  EXPECT_EQ(Current(), "C:\\SUMMER~1");
  ASSERT_EQ(ListFiles("*.jpg", 0), 1);
  CHAR name[64];
  GetListEntry(0, name);
  EXPECT_STREQ(name, "IMG_20~1.JPG");
  HFILE file;
  ASSERT_EQ(OpenForRead(name, &file), 0);
  BYTE* start;
  ULONG size;
  ASSERT_EQ(ReadWholeFile(file, &start, 0, &size), 1);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(CloseFile(file), 0);
  FreeHuge();
}

TEST_F(EntriesTest, CurrentDirectoryTextAlwaysFits) {
  EXPECT_EQ(Current(), "C:\\");
  std::string deep = "c";
  // Nine levels of 9 characters make 83 with the drive, too long for the 66-byte text.
  for (int i = 0; i < 9; ++i) deep += "/LEVEL" + std::to_string(i) + "AB";
  Dir(deep);
  ASSERT_EQ(DosChDir(("C:" + deep.substr(1)).c_str(), 0), NO_ERROR);
  CHAR text[66];
  EXPECT_EQ(QueryCurrentDirectory(text), 1);
  // Leading levels give way to dots until the rest fits. Six levels take 6 + 54 characters and a
  // terminator, 61 bytes; a seventh would need 70.
  EXPECT_STREQ(text, "C:\\...\\LEVEL3AB\\LEVEL4AB\\LEVEL5AB\\LEVEL6AB\\LEVEL7AB\\LEVEL8AB");
}

}  // namespace
