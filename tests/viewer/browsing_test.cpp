// Browsing with the push buttons: the picture list's order and ends, the
// mode button, directory mode with the parent entry and a drive entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <webp/encode.h>

#include "display/entries.h"
#include "viewer_harness.h"
#include "viewer_ids.h"
#include "viewer_state.h"

namespace viewertest {
namespace {

class ViewerBrowsing : public ViewerTest {
 protected:
  // The four files the list tests start from. b.jpg holds BMP bytes like the others, which is
  // enough where only names are listed; notes.txt matches no picture pattern.
  void WritePictures() {
    for (const char* name : {"a.bmp", "b.jpg", "c.bmp"}) {
      testenv::WriteFile(work_ / name, SolidBmp8(20, 10, 0, 128, 255));
    }
    testenv::WriteFile(work_ / "notes.txt", {'h', 'i'});
  }
  std::string NameButton() const { return TextOf(ViewerState.nameButton); }
  std::string Frame() const { return TextOf(ViewerState.frame); }
};

// The list is grouped by pattern before name, so c.bmp comes ahead of b.jpg. Stepping past either
// end leaves the index where it is.
TEST_F(ViewerBrowsing, StepsThroughThePatternsInOrderWithoutWrapping) {
  WritePictures();
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(3, ViewerState.pictureCount);
  EXPECT_EQ("a.bmp", NameButton());
  // The button already shows entry 0, but the name stays empty until a step or a press chooses a
  // picture.
  EXPECT_STREQ("", ViewerState.name);
  EXPECT_EQ(":", TextOf(ViewerState.modeButton));

  struct Step {
    USHORT command;
    const char* shown;
    USHORT index;
  } steps[] = {
      {NextButtonId, "c.bmp", 1}, {NextButtonId, "b.jpg", 2}, {NextButtonId, "b.jpg", 2},
      {PrevButtonId, "c.bmp", 1}, {PrevButtonId, "a.bmp", 0}, {PrevButtonId, "a.bmp", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    Command(s.command);
    EXPECT_EQ(s.shown, NameButton());
    EXPECT_STREQ(s.shown, ViewerState.name);
    EXPECT_EQ(s.index, ViewerState.pictureIndex);
    EXPECT_EQ("Quilvo 1.0", Frame());
  }
}

// The step changes only the chosen name. Pressing the name button drops the old picture, leaving
// the handle 0, and the next paint loads the new one; this is why the test paints before it looks
// at the result.
TEST_F(ViewerBrowsing, SteppingShowsNothingUntilTheNameButton) {
  WritePictures();
  ASSERT_TRUE(Start({}));
  Paint();
  const HBITMAP start = ViewerState.picture;
  Command(NextButtonId);
  Paint();
  EXPECT_EQ(start, ViewerState.picture);
  EXPECT_EQ("Quilvo 1.0", Frame());
  Command(NameButtonId);
  EXPECT_EQ(0u, ViewerState.picture);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ("c.bmp", Frame());
  EXPECT_EQ(20, ViewerState.pictureInfo.cx);

  const HBITMAP first = ViewerState.picture;  // pressed again: read anew
  Command(NameButtonId);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  // A differing handle shows that the same file was loaded again rather than kept.
  EXPECT_NE(first, ViewerState.picture);
}

TEST_F(ViewerBrowsing, NamedStartBuildsTheListAtTheFirstPress) {
  WritePictures();
  ASSERT_TRUE(Start({"c.bmp"}));
  EXPECT_EQ(0, ViewerState.pictureCount);
  Paint();
  Command(NameButtonId);
  EXPECT_EQ(3, ViewerState.pictureCount);
  EXPECT_EQ("a.bmp", NameButton());
  EXPECT_EQ("c.bmp", Frame());  // c.bmp stays on show, and its title with it
  EXPECT_NE(0u, ViewerState.picture);
}

// With an empty list the name button lists the directory again at each press, so a file written
// after the start is found without a restart.
TEST_F(ViewerBrowsing, EmptyDirectoryLeavesTheNameButtonBlank) {
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(0, ViewerState.pictureCount);
  Command(NextButtonId);
  Command(NameButtonId);
  EXPECT_EQ("", NameButton());
  testenv::WriteFile(work_ / "late.bmp", SolidBmp8(8, 8, 1, 2, 3));
  Command(NameButtonId);
  EXPECT_EQ(1, ViewerState.pictureCount);
  EXPECT_EQ("late.bmp", NameButton());
}

// Two presses of the mode button go to directories and back. With Ctrl held at the second, the
// list takes in notes.txt as well, giving 4 entries instead of 3.
TEST_F(ViewerBrowsing, CtrlListsEveryFileAndANonPictureEndsInError) {
  WritePictures();
  ASSERT_TRUE(Start({}));
  Command(ModeButtonId);
  EXPECT_EQ("@", TextOf(ViewerState.modeButton));
  WinSendMsg(ViewerState.client, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_CTRL));
  Command(ModeButtonId);
  EXPECT_EQ(":", TextOf(ViewerState.modeButton));
  EXPECT_EQ(4, ViewerState.pictureCount);
  // Switching modes clears the Ctrl state itself; no key release was sent.
  EXPECT_EQ(0, ViewerState.ctrlDown);
  // The index bound ends the loop at the last entry, where a further step would change nothing, so
  // a missing file fails the assertion below instead of hanging the test.
  while (NameButton() != "notes.txt" && ViewerState.pictureIndex + 1 < ViewerState.pictureCount) {
    Command(NextButtonId);
  }
  ASSERT_EQ("notes.txt", NameButton());
  Command(NameButtonId);
  Paint();
  EXPECT_EQ("ERROR", Frame());
  Command(PrevButtonId);  // the list stays usable
  Command(NameButtonId);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
}

TEST_F(ViewerBrowsing, DirectoryModeEntersTheParentAndADrive) {
  std::filesystem::create_directories(work_ / "pics" / "inner");
  std::filesystem::create_directories(root_.root() / "d" / "deep");
  testenv::WriteFile(work_ / "top.bmp", SolidBmp8(8, 8, 9, 9, 9));
  ChangeDirectory("D:\\deep");  // drive D: keeps \deep as its own current directory
  ASSERT_TRUE(Start({"*", "0", "0", "0", "0", "C:\\pics"}));
  Command(ModeButtonId);
  EXPECT_EQ(1, ViewerState.dirMode);
  EXPECT_EQ("C:\\pics", Frame());
  std::vector<std::string> entries{NameButton()};
  for (int i = 1; i < ViewerState.dirCount; ++i) {
    Command(NextButtonId);
    entries.push_back(NameButton());
    EXPECT_EQ("C:\\pics", Frame());
  }
  EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(), "[..]"));
  EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(), "[inner]"));
  const auto drive = std::find(entries.begin(), entries.end(), "[=C=]");
  EXPECT_NE(entries.end(), drive);
  EXPECT_NE(entries.end(), std::find(drive, entries.end(), "[=D=]"));

  while (NameButton() != "[..]") Command(PrevButtonId);
  Command(NameButtonId);
  EXPECT_EQ("C:\\", Frame());
  EXPECT_STREQ("C:\\", ViewerState.currentDir);
  EXPECT_EQ(0, ViewerState.dirIndex);
  EXPECT_STREQ(ViewerState.dirEntry, NameButton().c_str());
  EXPECT_EQ(1, ViewerState.dirMode);

  while (NameButton() != "[=D=]") Command(NextButtonId);
  Command(NameButtonId);
  EXPECT_EQ("D:\\deep", Frame());

  Command(ModeButtonId);  // back to pictures: D: has none
  EXPECT_EQ(0, ViewerState.pictureCount);
  EXPECT_EQ("Quilvo 1.0", Frame());
}

// The list and the name button keep the aliases; the title shows the file's
// own name.
TEST_F(ViewerBrowsing, ListedAliasesReachTheReaderAsListed) {
  testenv::WriteFile(work_ / "Holiday photo 2023.bmp", SolidBmp8(30, 20, 200, 100, 50));
  testenv::WriteFile(work_ / "=odd.bmp", SolidBmp8(31, 21, 50, 100, 200));
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(2, ViewerState.pictureCount);
  const std::map<std::string, std::string> own{{"HOLIDA~1.BMP", "Holiday photo 2023.bmp"}, {"_ODD~1.BMP", "=odd.bmp"}};
  for (int i = 0; i < 2; ++i) {
    const std::string listed = NameButton();
    SCOPED_TRACE(listed);
    EXPECT_LE(listed.size(), 12u);
    EXPECT_NE('=', listed[0]);
    Command(NameButtonId);
    Paint();
    ASSERT_NE(0u, ViewerState.picture);
    EXPECT_EQ(own.at(listed), Frame());
    Command(NextButtonId);
  }
}


// A directory of a long non-ASCII name is listed under its alias; entered,
// the title names it as the host does (in the layer's Latin-1).
TEST_F(ViewerBrowsing, DirectoryTitlesShowTheFoldersOwnNames) {
  std::filesystem::create_directories(work_ / "Urlaub in M\xC3\xBCnchen" / "Tag eins");
  ASSERT_TRUE(Start({}));
  Command(ModeButtonId);
  while (NameButton()[0] != '[' || NameButton().find('~') == std::string::npos) {
    ASSERT_LT(ViewerState.dirIndex + 1, ViewerState.dirCount);
    Command(NextButtonId);
  }
  Command(NameButtonId);
  const std::string own = "Urlaub in M\xFCnchen";
  EXPECT_NE(std::string(ViewerState.currentDir).find("URLAUB"), std::string::npos);  // the Parts' text keeps the alias
  EXPECT_EQ(Frame().substr(Frame().size() - own.size()), own);
  while (NameButton() != "[TAGEIN~1]") {
    ASSERT_LT(ViewerState.dirIndex + 1, ViewerState.dirCount);
    Command(NextButtonId);
  }
  Command(NameButtonId);
  EXPECT_EQ(Frame().substr(Frame().size() - own.size() - 9), own + "\\Tag eins");
}

// A folder too deep for the directory text ("C:\\...\\" and its last
// names) is titled with every name of its whole path as the host spells it.
TEST_F(ViewerBrowsing, DeepFoldersAreTitledWithTheirWholeHostPath) {
  std::filesystem::path deep = work_;
  std::string platformPath = "C:";
  for (int level = 1; level <= 8; ++level) {
    const std::string name = "Ordner Nummer " + std::to_string(level) + " mit Namen";
    deep /= name;
    platformPath += "\\" + name;
  }
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(1, ChangeDirectory(const_cast<PSZ>(platformPath.c_str())));
  Command(ModeButtonId);
  ASSERT_NE(std::string(ViewerState.currentDir).find("\\...\\"), std::string::npos);  // the short text
  EXPECT_EQ(Frame().find("..."), std::string::npos) << Frame();
  EXPECT_EQ(Frame().find('~'), std::string::npos) << Frame();
  const std::string own = "\\Ordner Nummer 7 mit Namen\\Ordner Nummer 8 mit Namen";
  ASSERT_GE(Frame().size(), own.size());
  EXPECT_EQ(Frame().substr(Frame().size() - own.size()), own);
}

// Started with no picture in a folder without pictures (the home folder, as
// from the desktop's menu), the viewer browses the user's pictures folder;
// in a folder with pictures, or with a start directory, it stays.
TEST_F(ViewerBrowsing, AStartWithoutPicturesBrowsesThePicturesFolder) {
  const std::filesystem::path home = root_.root() / "c" / "me";
  testenv::ScopedEnv homeSetting("HOME", home.string());
  testenv::ScopedEnv config("XDG_CONFIG_HOME", (root_.root() / "config").string());
  std::filesystem::create_directories(home / "Bilder");
  std::filesystem::create_directories(home / "Pictures");
  testenv::WriteFile(home / "Bilder" / "b.bmp", SolidBmp8(8, 8, 1, 2, 3));
  testenv::WriteFile(home / "Pictures" / "p.bmp", SolidBmp8(8, 8, 1, 2, 3));

  ASSERT_TRUE(Start({}));
  EXPECT_EQ("p.bmp", NameButton());
  Command(NameButtonId);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ("p.bmp", Frame());

  std::filesystem::create_directories(root_.root() / "config");
  std::ofstream(root_.root() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ChangeDirectory("C:\\");  // back to the empty working directory
  ASSERT_TRUE(Start({}));
  EXPECT_EQ("b.bmp", NameButton());

  ChangeDirectory("C:\\");  // back to the empty working directory
  ASSERT_TRUE(Start({"*", "0", "0", "0", "0", "C:\\"}));  // a start directory is kept
  EXPECT_EQ("", NameButton());

  testenv::WriteFile(work_ / "here.bmp", SolidBmp8(8, 8, 1, 2, 3));
  ChangeDirectory("C:\\");  // back to the empty working directory
  ASSERT_TRUE(Start({}));
  EXPECT_EQ("here.bmp", NameButton());
}

// A long name whose alias keeps no extension the table knows ("WEB") reaches
// the reader its first bytes choose.
TEST_F(ViewerBrowsing, AWebPUnderItsAliasLoadsByItsFirstBytes) {
  std::vector<uint8_t> rgb(30 * 20 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeLosslessRGB(rgb.data(), 30, 20, 30 * 3, &encoded);
  ASSERT_GT(size, 0u);
  testenv::WriteFile(work_ / "Holiday photo.webp", std::vector<unsigned char>(encoded, encoded + size));
  WebPFree(encoded);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(1, ViewerState.pictureCount);
  EXPECT_EQ("HOLIDA~1.WEB", NameButton());
  Command(NameButtonId);
  Paint();
  EXPECT_NE(0u, ViewerState.picture);
  EXPECT_EQ("Holiday photo.webp", Frame());
}

// The list takes each format's first pattern, then the longer extensions;
// a long name is listed once, under its alias, though both its alias and its
// own name match patterns of the list.
TEST_F(ViewerBrowsing, ListsEveryPatternOnceEachInTheTablesOrder) {
  // The files hold BMP bytes whatever their extension; nothing is opened here, so the names alone
  // decide the order.
  for (const char* name : {"e.tiff", "d.jpeg", "c.tif", "b.jpg", "a.bmp", "f.gif", "g.png", "h.webp"}) {
    testenv::WriteFile(work_ / name, SolidBmp8(4, 4, 0, 0, 0));
  }
  ASSERT_TRUE(Start({}));
  std::vector<std::string> listed;
  for (SHORT i = 0; i < ViewerState.pictureCount; ++i) {
    CHAR entry[64];
    GetListEntry(i, entry);
    listed.push_back(entry);
  }
  // An alias keeps three letters of the extension. E~1.TIF therefore falls under the short TIFF
  // pattern, right after c.tif, while D~1.JPE does not match the .jpg pattern and waits for the
  // longer extensions at the end.
  EXPECT_EQ(listed, (std::vector<std::string>{"a.bmp", "b.jpg", "c.tif", "E~1.TIF", "g.png", "f.gif", "H~1.WEB", "D~1.JPE"}));
}

}  // namespace
}  // namespace viewertest
