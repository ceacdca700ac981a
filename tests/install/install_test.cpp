// cmake --install into a temporary prefix: the programs, menu entries, icons,
// manual pages and metainfo land where a desktop looks for them, and the
// desktop's own validators accept them.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "installed_tree.h"

namespace installtest {
namespace {

std::string Text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Installed : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tree_.installed()) << tree_.log(); }
  InstalledTree tree_;
};

TEST_F(Installed, PutsEveryFileWhereTheDesktopLooks) {
  for (const char* program : {"quilvo", "tesmar"}) {
    SCOPED_TRACE(program);
    const std::string name = program;
    struct stat info {};
    ASSERT_EQ(0, stat((tree_ / ("bin/" + name)).c_str(), &info));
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
  const std::vector<std::pair<std::string, std::string>> icons{{"quilvo", QUILVO_ICON}, {"tesmar", TESMAR_ICON}};
  for (const auto& [program, resource] : icons) {
    std::vector<std::string> words{"/usr/bin/python3", CHECK_ICONS_SCRIPT, resource,
                                   (tree_ / "share/icons/hicolor").string(), program};
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) words.push_back(size);
    const testenv::ProgramResult result = testenv::RunProgram(words);
    EXPECT_EQ(0, result.status) << program << ": " << result.output;
  }
}

TEST_F(Installed, ValidatorsAcceptTheMenuEntriesAndMetainfo) {
  for (const char* program : {"quilvo", "tesmar"}) {
    const std::string name = program;
    const testenv::ProgramResult entry =
        RunTool({"desktop-file-validate", (tree_ / ("share/applications/" + name + ".desktop")).string()});
    EXPECT_EQ(0, entry.status) << name << ": " << entry.output;
    EXPECT_EQ("", entry.output) << name;
    const testenv::ProgramResult metainfo = RunTool(
        {"appstreamcli", "validate", "--no-net", "--pedantic",
         (tree_ / ("share/metainfo/org.example." + name + ".metainfo.xml")).string()});
    EXPECT_EQ(0, metainfo.status) << name << ": " << metainfo.output;
    EXPECT_EQ(std::string::npos, metainfo.output.find("P:")) << name << ": " << metainfo.output;
  }
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings) {
  for (const char* program : {"quilvo", "tesmar"}) {
    const std::string page = (tree_ / ("share/man/man1/" + std::string(program) + ".1.gz")).string();
    const testenv::ProgramResult result =
        RunTool({"sh", "-c", "man --warnings -E UTF-8 -l -Tutf8 -Z \"$0\" >/dev/null", page},
                {"LC_ALL=C.UTF-8", "MANWIDTH=80"});
    EXPECT_EQ(0, result.status) << program << ": " << result.output;
    EXPECT_EQ("", result.output) << program;
    const testenv::ProgramResult shown = RunTool({"man", "-l", page}, {"MANWIDTH=80", "MAN_KEEP_FORMATTING="});
    for (const char* section : {"SYNOPSIS", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS"}) {
      EXPECT_NE(std::string::npos, shown.output.find(section)) << program << " lacks " << section;
    }
  }
}

TEST_F(Installed, MenuEntriesNameTheProgramsAndTheirIcons) {
  const std::string viewer = Text(tree_ / "share/applications/quilvo.desktop");
  EXPECT_NE(std::string::npos, viewer.find("\nExec=quilvo %f\n")) << viewer;
  EXPECT_NE(std::string::npos, viewer.find("\nIcon=quilvo\n")) << viewer;
  const std::string tiler = Text(tree_ / "share/applications/tesmar.desktop");
  EXPECT_NE(std::string::npos, tiler.find("\nExec=tesmar\n")) << tiler;
  EXPECT_NE(std::string::npos, tiler.find("\nIcon=tesmar\n")) << tiler;
}

}  // namespace
}  // namespace installtest
