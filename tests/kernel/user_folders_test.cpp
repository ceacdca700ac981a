// The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs when it is
// "$HOME/..." or absolute (and not the home itself), else ~/Pictures, each
// only where the folder exists.
#include "platform/user_folders.h"

#include <fstream>

#include "drive_fixture.h"
#include "platform/kernel.h"

namespace {

class PicturesFolder : public DriveFixture {
 protected:
  // Gives the folder on success and "error N" otherwise, so one string comparison covers both
  // results.
  std::string Query() {
    CHAR folder[512];
    const USHORT rc = PlatformQueryPicturesFolder(folder, sizeof folder);
    return rc == NO_ERROR ? std::string(folder) : "error " + std::to_string(rc);
  }
  // Declared in the derived class, so it is set after the fixture has made root_. The directory it
  // names exists only while a test has made it, which keeps the real user's user-dirs.dirs out of
  // the results.
  testenv::ScopedEnv config_{"XDG_CONFIG_HOME", (root_.path() / "config").string()};
};

TEST_F(PicturesFolder, TheDesktopsSettingElsePicturesWhereItExists) {
  const std::string home = Dir("home").string();
  Dir("home/Bilder");
  Dir("home/My \"Pics\"");
  Dir("elsewhere");
  const std::string elsewhere = (root_.path() / "elsewhere").string();
  struct Case {
    std::string dirsFile;  // empty: none
    std::string folder;    // with ~/Pictures made
  } cases[] = {
      {"", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", home + "/Bilder"},
      {"XDG_PICTURES_DIR=\"" + elsewhere + "\"\n", elsewhere},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", home + "/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", home + "/Pictures"},               // the home: none set
      {"XDG_PICTURES_DIR=\"$HOME/Missing\"\n", home + "/Pictures"},       // no such folder
      {"XDG_PICTURES_DIR=\"Bilder\"\n", home + "/Pictures"},              // relative
      {"XDG_PICTURES_DIR=\"$XDG_DATA_HOME/Bilder\"\n", home + "/Pictures"},  // another variable
      {"XDG_PICTURES_DIR=\"$HOMEBilder\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=$HOME/Bilder\n", home + "/Pictures"},            // not quoted
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"; rm -rf /\n", home + "/Pictures"},
  };
  // Present during the whole loop, so a setting that is refused shows as the fallback and not as
  // an error.
  Dir("home/Pictures");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirsFile);
    // Clears the previous case's file; without this the case with no file would read an old one.
    std::filesystem::remove_all(root_.path() / "config");
    if (!c.dirsFile.empty()) {
      Dir("config");
      // The stream is a temporary, closed at the end of this statement, so the text is on disk
      // before Query runs.
      std::ofstream(root_.path() / "config" / "user-dirs.dirs") << c.dirsFile;
    }
    EXPECT_EQ(Query(), c.folder);
  }
  // With neither a setting nor ~/Pictures left, there is nothing to fall back on.
  std::filesystem::remove_all(root_.path() / "config");
  std::filesystem::remove(root_.path() / "home" / "Pictures");
  EXPECT_EQ(Query(), "error " + std::to_string(ERROR_PATH_NOT_FOUND));
  CHAR tiny[4];
  // Made again so that the lookup succeeds and only the four-byte buffer can fail.
  Dir("home/Pictures");
  EXPECT_EQ(PlatformQueryPicturesFolder(tiny, sizeof tiny), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
