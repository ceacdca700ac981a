// Host paths of command-line words: the drive and directory a picture's
// host path takes the programs to, its listed name there, and the absolute
// form of a file to be written.
#include "platform/host_paths.h"

#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

class HostPathsTest : public DriveFixture {
 protected:
  // "D:\dir listed name" after entering path, or "error N".
  std::string Enter(const std::string& path) {
    CHAR name[64];
    const USHORT rc = PlatformEnterHostFile(const_cast<PSZ>(path.c_str()), name, sizeof name);
    if (rc != NO_ERROR) return "error " + std::to_string(rc);
    USHORT drive = 0;
    DosQCurDisk(&drive, nullptr);
    BYTE dir[256];
    USHORT length = sizeof dir;
    if (DosQCurDir(0, dir, &length) != NO_ERROR) return "no directory";
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + reinterpret_cast<char*>(dir) + " " + name;
  }
};

// The most specific drive holds the file, as it would hold the start
// directory; relative paths are read from the working directory with the
// host's "..", which may climb above a drive's root.
TEST_F(HostPathsTest, AFileIsEnteredOnTheDriveThatHoldsItMostClosely) {
  const std::filesystem::path c = Dir("c");
  // Own names that fit and read back as the file; else the alias.
  std::string longName = "A name too long for the buffer ";
  longName.resize(60, 'x');
  longName += ".jpg";
  File("c/Holiday Pictures/IMG 2025 0801.jpg");
  File("c/Holiday Pictures/" + longName);
  File("c/Holiday Pictures/back\\slash.bmp");
  File("c/Holiday Pictures/a:b.bmp");
  File("c/deep/Straße/b.bmp");
  File("outside/x.bmp");
  Map("C=" + c.string() + ";D=" + Dir("c/deep").string(), c);
  struct Case {
    std::string path;
    std::string entered;
  } cases[] = {
      {(c / "Holiday Pictures/IMG 2025 0801.jpg").string(), "C:\\HOLIDA~1 IMG 2025 0801.jpg"},
      {"Holiday Pictures/IMG 2025 0801.jpg", "C:\\HOLIDA~1 IMG 2025 0801.jpg"},
      {"Holiday Pictures/" + longName, "C:\\HOLIDA~1 ANAMET~1.JPG"},
      {"Holiday Pictures/back\\slash.bmp", "C:\\HOLIDA~1 BACK_S~1.BMP"},
      {"Holiday Pictures/a:b.bmp", "C:\\HOLIDA~1 A_B~1.BMP"},
      {(c / "deep/Straße/b.bmp").string(), "D:\\STRA_E~1 b.bmp"},
      {"deep/../deep/Straße/./b.bmp", "D:\\STRA_E~1 b.bmp"},
      {(c / "deep").string(), "error 2"},
      {(c / "no such.bmp").string(), "error 2"},
      {(c / "Holiday Pictures/").string(), "error 2"},
      {"", "error 2"},
      {"../outside/x.bmp", "error 3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    std::filesystem::current_path(c);
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    ASSERT_EQ(DosChDir(const_cast<PSZ>("C:\\"), 0), NO_ERROR);
    EXPECT_EQ(Enter(k.path), k.entered);
  }
  Map("", c);
  const std::string entered = Enter("../outside/x.bmp");
  EXPECT_EQ(entered.substr(0, 3), "Z:\\") << "only the root drive holds it: " << entered;
  EXPECT_EQ(entered.substr(entered.size() - 6), " x.bmp");
}

TEST_F(HostPathsTest, AbsoluteFormOfAFileInAnExistingDirectory) {
  const std::filesystem::path c = Dir("c");
  Dir("c/a b");
  Map("C=" + c.string(), c);
  CHAR out[4096];
  ASSERT_EQ(PlatformAbsoluteHostPath(const_cast<PSZ>("a b/../a b/new file.bmp"), out, sizeof out), NO_ERROR);
  EXPECT_EQ(std::string(out), (c / "a b/new file.bmp").string());
  EXPECT_EQ(PlatformAbsoluteHostPath(const_cast<PSZ>("missing/new.bmp"), out, sizeof out), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(PlatformAbsoluteHostPath(const_cast<PSZ>("a b/"), out, sizeof out), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(PlatformAbsoluteHostPath(const_cast<PSZ>("a b/x.bmp"), out, 8), ERROR_BUFFER_OVERFLOW);
}

// A word is read where the host reads it when the layer's current directory
// is the working directory, and only there: not with drives that hold none
// of the working directory, nor where ".." climbs above a drive's root.
TEST_F(HostPathsTest, WordsAreReadWhereTheHostReadsThem) {
  const std::filesystem::path c = Dir("c");
  const std::filesystem::path photos = Dir("photos");
  Dir("photos/Sub");
  Dir("c/sub");
  std::filesystem::create_directory_symlink(photos / "Sub", photos / "link");
  struct Case {
    const char* map;  // "C" maps c, "CP" also P to photos
    const char* word;
    BOOL reads;
  } cases[] = {
      {"CP", "p.bmp", TRUE},         {"CP", "Sub/p.bmp", TRUE},      {"CP", "link/p.bmp", TRUE},
      {"CP", "sub/p.bmp", TRUE},     {"CP", "missing/p.bmp", TRUE},  {"CP", "../c/p.bmp", FALSE},
      {"C", "p.bmp", FALSE},         {"C", "Sub/p.bmp", FALSE},      {"C", "sub/p.bmp", FALSE},
      {"C", "missing/p.bmp", FALSE}, {"C", "/abs/p.bmp", TRUE},      {"CP", "", FALSE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.map) + " " + k.word);
    const std::string both = "C=" + c.string() + ";P=" + photos.string();
    Map(std::string(k.map) == "CP" ? both : "C=" + c.string(), photos);
    EXPECT_EQ(PlatformReadsWhereHostDoes(const_cast<PSZ>(k.word)), k.reads);
  }
  for (const char* word : {"C:\\P.BMP", "C:p.bmp", "\\P.BMP", "a\\b.bmp"}) EXPECT_TRUE(PlatformInDriveForm(word)) << word;
  for (const char* word : {"p.bmp", "/abs/p.bmp", "1:x", ""}) EXPECT_FALSE(PlatformInDriveForm(word)) << word;
}

}  // namespace
