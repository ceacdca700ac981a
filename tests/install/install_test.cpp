// cmake --install into a temporary prefix: the programs, menu entries, icons,
// manual pages and metainfo land where a desktop looks for them, and the
// desktop's own validators accept them.
#include <sys/stat.h>

#include <algorithm>

#include "installed_tree.h"
#include "isolated_env.h"
#include "option_checks.h"

namespace installtest {
namespace {

// Pillow's reading of the colour at screen point (x, y), origin at the
// lower left: "red green blue".
std::string ColourAt(const std::filesystem::path& screenshot, int x, int y) {
  // Pillow counts rows from the top, so y is turned over: in a picture 480 high, y = 252 is row
  // 479 - 252 = 227. Converting to RGB first makes getpixel give three numbers for a palette
  // picture too.
  const testenv::ProgramResult result = testenv::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
       "print(*im.getpixel((int(sys.argv[2]), im.size[1] - 1 - int(sys.argv[3]))))",
       screenshot.string(), std::to_string(x), std::to_string(y)});
  return result.output;
}

// A character count of UTF-8 text.
size_t Characters(const std::string& text) {
  size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts once,
  // by its first byte: "Ö" is two bytes and counts 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

class Installed : public testing::Test {
 protected:
  // The fixture is built anew for each test, so each one runs its own install. A failed assertion
  // here keeps the test body from running on a half-filled prefix.
  void SetUp() override { ASSERT_TRUE(tree_.installed()) << tree_.log(); }
  InstalledTree tree_;
};

TEST_F(Installed, PutsEveryFileWhereTheDesktopLooks) {
  for (const char* program : {"quilvo", "tesmar"}) {
    SCOPED_TRACE(program);
    const std::string name = program;
    struct stat info {};
    ASSERT_EQ(0, stat((tree_ / ("bin/" + name)).c_str(), &info));
    // The mask drops the file type bits of st_mode; the permissions must then be exactly 0755, not
    // merely executable.
    EXPECT_EQ(0755u, info.st_mode & 0777);
    for (const std::string& relative :
         {"share/applications/" + name + ".desktop", "share/man/man1/" + name + ".1.gz",
          "share/metainfo/org.example." + name + ".metainfo.xml"}) {
      EXPECT_TRUE(std::filesystem::is_regular_file(tree_ / relative)) << relative;
    }
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(tree_ / "share/doc/quilvo/copyright"));
  EXPECT_TRUE(std::filesystem::is_regular_file(tree_ / "share/doc/quilvo/changelog.gz"));
}

TEST_F(Installed, IconsAreTheProgramsIconResourcesScaled) {
  const std::vector<std::vector<std::string>> icons{{"quilvo", QUILVO_ICON, QUILVO_ICON_MASTER},
                                                    {"tesmar", TESMAR_ICON, TESMAR_ICON_MASTER}};
  for (const std::vector<std::string>& icon : icons) {
    const std::string& program = icon[0];
    std::vector<std::string> words{"/usr/bin/python3", JUDGE, "icons", icon[1], icon[2],
                                   (tree_ / "share/icons/hicolor").string(), program};
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) words.push_back(size);
    const testenv::ProgramResult result = testenv::RunProgram(words);
    EXPECT_EQ(0, result.status) << program << ": " << result.output;
  }
}

// What the icons' masks leave out is transparent at every size: the
// viewer's corners outside its frame; the tiler's wall of tiles covers its
// whole square. The large sizes have the smooth edges of their master.
TEST_F(Installed, IconsAreTransparentWhereTheirArtIsNot) {
  const std::string code =
      "import sys\n"
      "from PIL import Image\n"
      "for size in (16, 22, 24, 32, 48, 64, 128, 256):\n"
      "    im = Image.open('%s/%dx%d/apps/%s.png' % (sys.argv[1], size, size, sys.argv[2]))\n"
      "    a = im.getchannel('A')\n"
      "    greys = len(set(im.convert('L').getdata()))\n"
      "    print(size, im.mode, a.getpixel((0, 0)), a.getpixel((size // 2, size // 2)), greys > 8)\n";
  for (const char* program : {"quilvo", "tesmar"}) {
    const testenv::ProgramResult result = testenv::RunProgram(
        {"/usr/bin/python3", "-c", code, (tree_ / "share/icons/hicolor").string(), program});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string corner = std::string(program) == "quilvo" ? "0" : "255";
    std::string want;
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
      const bool smooth = std::string(size) != "64" && std::string(size) != "32";  // averaged or drawn large
      want += std::string(size) + " RGBA " + corner + " 255 " + (smooth ? "True" : "False") + "\n";
    }
    EXPECT_EQ(want, result.output) << program;
  }
}

TEST_F(Installed, ValidatorsAcceptTheMenuEntriesAndMetainfo) {
  for (const char* program : {"quilvo", "tesmar"}) {
    const std::string name = program;
    const testenv::ProgramResult entry =
        RunTool({"desktop-file-validate", (tree_ / ("share/applications/" + name + ".desktop")).string()});
    EXPECT_EQ(0, entry.status) << name << ": " << entry.output;
    // Silence is required besides status 0, so a warning that leaves the status alone fails the
    // test too.
    EXPECT_EQ("", entry.output) << name;
    const testenv::ProgramResult metainfo = RunTool(
        {"appstreamcli", "validate", "--no-net", "--pedantic",
         (tree_ / ("share/metainfo/org.example." + name + ".metainfo.xml")).string()});
    EXPECT_EQ(0, metainfo.status) << name << ": " << metainfo.output;
    // Pedantic findings carry the mark "P:" and need not change the exit status, so the text is
    // searched for them as well.
    EXPECT_EQ(std::string::npos, metainfo.output.find("P:")) << name << ": " << metainfo.output;
  }
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings) {
  for (const char* program : {"quilvo", "tesmar"}) {
    const std::string page = (tree_ / ("share/man/man1/" + std::string(program) + ".1.gz")).string();
    // The formatted page on the output stream, the warnings on the error stream.
    testenv::ProgramSetup warnings{{"LC_ALL=C.UTF-8", "MANWIDTH=80"}};
    warnings.streamsApart = true;
    const testenv::ProgramResult result = testenv::RunProgramWith(
        {"/usr/bin/env", "man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page}, warnings);
    EXPECT_EQ(0, result.status) << program << ": " << result.errors;
    EXPECT_EQ("", result.errors) << program;
    const testenv::ProgramResult shown = RunTool({"man", "-l", page}, {"MANWIDTH=80", "MAN_KEEP_FORMATTING="});
    for (const char* section : {"SYNOPSIS", "OPTIONS", "KEYS", "MOUSE", "ENVIRONMENT", "FILES", "EXIT STATUS"}) {
      EXPECT_NE(std::string::npos, shown.output.find(section)) << program << " lacks " << section;
    }
  }
}

TEST_F(Installed, MenuEntriesNameTheProgramsAndTheirIcons) {
  const std::string viewer = Text(tree_ / "share/applications/quilvo.desktop");
  // The line breaks on both sides make this match a whole line, so an Exec line with further words
  // would fail.
  EXPECT_NE(std::string::npos, viewer.find("\nExec=quilvo %f\n")) << viewer;
  EXPECT_NE(std::string::npos, viewer.find("\nIcon=quilvo\n")) << viewer;
  const std::string tiler = Text(tree_ / "share/applications/tesmar.desktop");
  EXPECT_NE(std::string::npos, tiler.find("\nExec=tesmar\n")) << tiler;
  EXPECT_NE(std::string::npos, tiler.find("\nIcon=tesmar\n")) << tiler;
}

// The viewer's menu entry, as a launcher runs it on a file a file manager
// hands over: a 150-character host path with blanks and non-ASCII
// characters. The installed viewer shows that picture (white, which the dither
// makes nearly white), and its name
// button, pressed twice, lists the picture's directory and shows its first
// entry, A.BMP (red). Screen points with the default frame on a 640 x 480
// screen: the picture area's centre (264, 252), the name button (300, 118).
TEST_F(Installed, MenuEntryOpensAHostPathAndTheViewerBrowsesItsDirectory) {
  testenv::TempDir work;
  std::filesystem::path folder = work.path() / "Bilder från sommaren 2025 – Ålesund" / "Strand und Möwen";
  const std::string name = "IMG 20250801 123456 ütsikt.bmp";
  const size_t length = Characters((folder / name).string());
  ASSERT_LT(length + 2, 150u);
  folder /= "Ö" + std::string(150 - length - 2, 'x');
  const std::filesystem::path picture = folder / name;
  ASSERT_EQ(150u, Characters(picture.string()));
  std::filesystem::create_directories(folder);
  testenv::WriteFile(picture, SolidBmp24(120, 90, 255, 255, 255));
  testenv::WriteFile(folder / "A.BMP", SolidBmp24(100, 50, 255, 0, 0));

  const std::filesystem::path shown = work.path() / "shown.bmp", browsed = work.path() / "browsed.bmp";
  const std::filesystem::path script = work.path() / "input.txt";
  std::ofstream(script) << "wait 300\nscreenshot " << shown.string()
                        << "\nclick 1 300 118\nwait 200\nclick 1 300 118\nwait 400\nscreenshot " << browsed.string()
                        << "\nend\n";
  std::vector<std::string> words{"/usr/bin/env"};
  for (const std::string& word : ExecWords(Text(tree_ / "share/applications/quilvo.desktop"), picture.string())) {
    words.push_back(word);
  }
  ASSERT_EQ(3u, words.size());
  testenv::IsolatedEnvironment env;
  env.Set("PATH", (tree_ / "bin").string() + ":/usr/bin:/bin")
      .Set("PM_METRICS", "640x480:4:20")
      .Set("PM_INPUT", script.string())
      .Set("PM_DRIVES", "");  // the default drives, as a user has them
  const testenv::ProgramResult result = testenv::RunProgram(words, env.Entries());
  ASSERT_EQ(0, result.status) << result.output;
  int red = 0, green = 0, blue = 0;
  std::istringstream(ColourAt(shown, 264, 252)) >> red >> green >> blue;
  EXPECT_GT(red + green + blue, 600) << "white, dithered: " << red << " " << green << " " << blue;
  std::istringstream(ColourAt(browsed, 264, 252)) >> red >> green >> blue;
  EXPECT_GT(red, 200) << "red: " << red << " " << green << " " << blue;
  EXPECT_LT(green + blue, 100) << "red: " << red << " " << green << " " << blue;
}

// The types of the menu entry's MimeType line are those of the metainfo,
// and the installed viewer loads a picture of each type as Pillow writes it
// (and puts it on the clipboard).
TEST_F(Installed, TheViewerOpensEveryTypeItsMenuEntryNames) {
  const std::string entry = Text(tree_ / "share/applications/quilvo.desktop");
  std::istringstream line(EntryValue(entry, "MimeType"));
  std::vector<std::string> types;
  for (std::string type; std::getline(line, type, ';');) types.push_back(type);
  for (const char* expected : {"image/bmp", "image/jpeg", "image/tiff"}) {
    EXPECT_NE(types.end(), std::find(types.begin(), types.end(), expected)) << expected;
  }

  const std::string metainfo = Text(tree_ / "share/metainfo/org.example.quilvo.metainfo.xml");
  std::vector<std::string> mediaTypes;
  for (size_t at = metainfo.find("<mediatype>"); at != std::string::npos; at = metainfo.find("<mediatype>", at + 1)) {
    mediaTypes.push_back(metainfo.substr(at + 11, metainfo.find("</mediatype>", at) - at - 11));
  }
  EXPECT_EQ(types, mediaTypes);

  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    testenv::TempDir work;
    const testenv::ProgramResult written = testenv::RunProgram({"/usr/bin/python3", WRITE_PICTURE_SCRIPT, type, work.str()});
    ASSERT_EQ(0, written.status) << written.output;
    const std::string picture = written.output.substr(0, written.output.find('\n'));
    testenv::IsolatedEnvironment env;
    env.Set("PM_DRIVES", "");
    const testenv::ProgramResult loaded = testenv::RunProgram({(tree_ / "bin/quilvo").string(), "?" + picture},
                                                              env.Entries());
    EXPECT_EQ(0, loaded.status) << loaded.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(env.root() / "clipboard/bitmap.bmp"));
  }
}

TEST_F(Installed, ProgramsAnswerHelpVersionAndUnknownOptions) {
  // The version is joined to the name as adjacent string literals, so PROJECT_VERSION must be
  // defined as a quoted string.
  testenv::ExpectStandardOptions((tree_ / "bin/quilvo").string(), "quilvo", "Quilvo " PROJECT_VERSION);
  testenv::ExpectStandardOptions((tree_ / "bin/tesmar").string(), "tesmar", "Tesmar " PROJECT_VERSION);
}

}  // namespace
}  // namespace installtest
