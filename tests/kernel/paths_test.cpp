// The drive map and path resolution, seen through PlatformHostPath,
// PlatformOpenStream and the drive calls.
#include <fcntl.h>
#include <sys/stat.h>

#include "drive_fixture.h"
#include "platform/kernel.h"
#include "platform/stream.h"

namespace {

// Feeds different PM_DRIVES texts to the fixture's Map and checks which drives result and which
// host path each name leads to. HostPath turns a result or an error into one string for
// comparison, and CurrentDrive shows which drive was chosen for the working directory. Map must
// run before any of these, because it sets the variable, enters the directory and reloads the
// drive map in that order.
class PathsTest : public DriveFixture {
 protected:
  std::string HostPath(const char* name) {
    char buffer[4096];
    USHORT rc = PlatformHostPath(name, buffer, sizeof buffer);
    return rc == NO_ERROR ? std::string(buffer) : "error " + std::to_string(rc);
  }
  USHORT CurrentDrive() {
    USHORT drive = 0;
    DosQCurDisk(&drive, nullptr);
    return drive;
  }
};

TEST_F(PathsTest, DefaultDrivesAreSystemHomeAndRoot) {
  std::filesystem::path home = Dir("home");
  // The working directory lies below both H, the home directory, and Z, the host root; the closer
  // one becomes the current drive.
  Map("", Dir("home/pics"));
  EXPECT_EQ(CurrentDrive(), 'H' - 'A' + 1) << "the working directory lies under the home directory";
  EXPECT_EQ(HostPath("H:\\pics"), (home / "pics").string());
  EXPECT_EQ(HostPath("Z:\\etc"), "/etc");
  EXPECT_EQ(HostPath("C:\\OS2\\BITMAP\\ZIRERARE.BMP"),
            (std::filesystem::canonical(root_.path()) / "data/pm-system-drive-c/OS2/BITMAP/ZIRERARE.BMP").string());
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "data/pm-system-drive-c/OS2/BITMAP"));
  ULONG map = 0;
  USHORT drive;
  DosQCurDisk(&drive, &map);
  // Bit 0 is A, so bits 2, 7 and 25 are C, H and Z.
  EXPECT_EQ(map, (1u << 2) | (1u << 7) | (1u << 25));

  Map("", root_.path());
  EXPECT_EQ(CurrentDrive(), 'Z' - 'A' + 1) << "outside the home directory";
}

TEST_F(PathsTest, SystemDriveIsMadeOnlyWhenFirstUsed) {
  // Starting in the home directory selects H, so loading the map alone gives no reason to create
  // C. Selecting C is the first use.
  Map("", Dir("home"));
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "data/pm-system-drive-c"));
  EXPECT_EQ(DosSelectDisk(3), NO_ERROR);
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "data/pm-system-drive-c/OS2/BITMAP"));
}

TEST_F(PathsTest, DriveMapFromTheEnvironment) {
  std::filesystem::path c = Dir("c"), d = Dir("d");
  // A lower-case letter and a trailing slash are accepted. The other entries fail one by one: no
  // equals sign, a digit for the letter, a path that is not absolute.
  Map("c=" + c.string() + "/;D=" + d.string() + ";bad;7=/tmp;E=relative", Dir("d/sub"));
  EXPECT_EQ(CurrentDrive(), 4);
  ULONG map = 0;
  USHORT drive;
  DosQCurDisk(&drive, &map);
  EXPECT_EQ(map, (1u << 2) | (1u << 3)) << "only the well-formed entries";
  EXPECT_EQ(HostPath("C:\\x"), (c / "x").string());
  EXPECT_EQ(HostPath("file"), (d / "sub/file").string()) << "relative to the working directory";
  // H is among the defaults, which are not added once PM_DRIVES names drives of its own.
  EXPECT_EQ(HostPath("H:\\x"), "error " + std::to_string(ERROR_INVALID_DRIVE));
}

TEST_F(PathsTest, MalformedDriveEntriesAreNamedOnTheErrorStream) {
  std::filesystem::path c = Dir("c");
  testing::internal::CaptureStderr();
  // The empty entry between the two semicolons is passed over silently, so three messages are
  // expected and not four.
  Map("C=" + c.string() + ";;bad;7=/tmp;E=relative", Dir("c"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "drives: PM_DRIVES entry \"bad\" is not LETTER=/directory; skipped\n"
            "drives: PM_DRIVES entry \"7=/tmp\" is not LETTER=/directory; skipped\n"
            "drives: PM_DRIVES entry \"E=relative\" is not LETTER=/directory; skipped\n");
}

TEST_F(PathsTest, PathsResolveThroughDrivesWithEitherSeparatorAndAnyCase) {
  std::filesystem::path c = Dir("c");
  File("c/Photos/1993/Sunset.bmp");
  Map("C=" + c.string(), c);
  // Makes Photos the current directory of C, which the rows "C:1993\Sunset.bmp" and
  // "1993/SUNSET.BMP" start from. A leading backslash starts at the drive's root instead.
  ASSERT_EQ(DosChDir("photos", 0), NO_ERROR);
  // Existing parts come back in the host's spelling. A last part that does not exist is kept as
  // written, as with NEW.BMP, so files can be created; ".." stops at the drive's root.
  const struct {
    std::string platform;
    std::filesystem::path host;
  } cases[] = {
      {"C:\\PHOTOS\\1993\\SUNSET.BMP", c / "Photos/1993/Sunset.bmp"},
      {"c:/photos/1993/sunset.bmp", c / "Photos/1993/Sunset.bmp"},
      {"C:1993\\Sunset.bmp", c / "Photos/1993/Sunset.bmp"},
      {"1993/SUNSET.BMP", c / "Photos/1993/Sunset.bmp"},
      {"\\Photos\\.\\1993\\..\\1993\\sunset.BMP", c / "Photos/1993/Sunset.bmp"},
      {"C:\\..\\..\\Photos", c / "Photos"},
      {"C:\\Photos\\NEW.BMP", c / "Photos/NEW.BMP"},
      {(c / "Photos/1993/Sunset.bmp").string(), c / "Photos/1993/Sunset.bmp"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.platform);
    EXPECT_EQ(HostPath(k.platform.c_str()), k.host.string());
  }
  // Only the last part may be missing; a missing directory before it is an error.
  EXPECT_EQ(HostPath("C:\\MISSING\\NEW.BMP"), "error " + std::to_string(ERROR_PATH_NOT_FOUND));
  char small[8];
  EXPECT_EQ(PlatformHostPath("C:\\Photos", small, sizeof small), ERROR_BUFFER_OVERFLOW);
}

TEST_F(PathsTest, StreamsOpenPlatformPathsAndOnlyRegularFiles) {
  std::filesystem::path c = Dir("c");
  Map("C=" + c.string(), c);
  FILE* out = PlatformOpenStream("C:\\Notes.txt", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_NE(fcntl(fileno(out), F_GETFD) & FD_CLOEXEC, 0);
  fputs("abc", out);
  fclose(out);
  // The name differs in case from the one just created, so the open has to find the existing file.
  FILE* in = PlatformOpenStream("c:/NOTES.TXT", "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(fgetc(in), 'a');
  EXPECT_EQ(fseek(in, 2, SEEK_SET), 0);
  EXPECT_EQ(fgetc(in), 'c');
  fclose(in);

  // With no writer at the other end, a blocking open for reading would never return; the stream
  // call has to refuse the FIFO and come back.
  ASSERT_EQ(mkfifo((c / "FIFO").c_str(), 0600), 0);
  EXPECT_EQ(PlatformOpenStream("C:\\FIFO", "rb"), nullptr);
  EXPECT_EQ(PlatformOpenStream("C:\\MISSING.TXT", "rb"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(c / "MISSING.TXT"));
  EXPECT_EQ(PlatformOpenStream("C:\\Notes.txt", "x"), nullptr);
}

}  // namespace
