// The Debian package made by CPack from the build: lintian finds no error in
// it, its Depends name the libraries the programs link, and the viewer runs
// from the tree the package unpacks to.
#include <map>
#include <set>
#include <sstream>

#include "installed_tree.h"
#include "isolated_env.h"

namespace installtest {
namespace {

std::filesystem::path OnlyDeb(const std::filesystem::path& dir) {
  std::filesystem::path found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".deb") found = entry.path();
  }
  return found;
}

// The Debian packages that hold the shared libraries the programs name
// themselves (their NEEDED entries, found where the dynamic loader finds
// them, as ldd lists them); a library not found is added to missing.
std::set<std::string> LinkedPackages(const std::vector<std::string>& programs, std::string* missing) {
  std::set<std::string> packages;
  for (const std::string& program : programs) {
    std::map<std::string, std::string> found;
    for (const std::string& line : testenv::Split(RunTool({"ldd", program}).output, '\n')) {
      std::istringstream words(line);
      std::string soname, arrow, path;
      if (words >> soname >> arrow >> path && arrow == "=>" && path.rfind('/', 0) == 0) found[soname] = path;
    }
    for (const std::string& line : testenv::Split(RunTool({"readelf", "-d", program}).output, '\n')) {
      const size_t open = line.find('['), close = line.rfind(']');
      if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos || close < open) continue;
      const std::string soname = line.substr(open + 1, close - open - 1);
      if (found.count(soname) == 0) {
        *missing += program + ": " + soname + " not found\n";
        continue;
      }
      testenv::ProgramResult owner = RunTool({"dpkg", "-S", found[soname]});
      if (owner.status != 0) owner = RunTool({"dpkg", "-S", std::filesystem::canonical(found[soname]).string()});
      if (owner.status != 0) continue;
      for (const std::string& entry : testenv::Split(owner.output, '\n'))
        packages.insert(entry.substr(0, entry.find(':')));
    }
  }
  return packages;
}

// The package is built once and checked in several ways in one test, as the
// build and lintian are the slow part.
TEST(Package, BuildsPassesLintianAndRunsWhereItUnpacks) {
  testenv::TempDir work;
  const testenv::ProgramResult built =
      testenv::RunProgram({CPACK_COMMAND, "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B",
                           (work.path() / "out").string()});
  ASSERT_EQ(0, built.status) << built.output;
  const std::filesystem::path deb = OnlyDeb(work.path() / "out");
  ASSERT_FALSE(deb.empty()) << built.output;
  const testenv::ProgramResult architecture = RunTool({"dpkg", "--print-architecture"});
  EXPECT_EQ("quilvo_" PROJECT_VERSION "_" + architecture.output.substr(0, architecture.output.find('\n')) + ".deb",
            deb.filename().string());

  const testenv::ProgramResult lintian = RunTool({"lintian", "--fail-on", "error", deb.string()});
  EXPECT_EQ(0, lintian.status) << lintian.output;
  EXPECT_EQ(std::string::npos, lintian.output.find("\nE: ")) << lintian.output;
  EXPECT_NE(0, lintian.output.rfind("E: ", 0)) << lintian.output;

  const std::filesystem::path root = work.path() / "root";
  const testenv::ProgramResult unpacked = RunTool({"dpkg-deb", "-x", deb.string(), root.string()});
  ASSERT_EQ(0, unpacked.status) << unpacked.output;

  // Every shared library the unpacked programs name comes from a package
  // that Depends names.
  const testenv::ProgramResult depends = RunTool({"dpkg-deb", "--field", deb.string(), "Depends"});
  ASSERT_EQ(0, depends.status) << depends.output;
  std::string missing;
  const std::set<std::string> owners =
      LinkedPackages({(root / "usr/bin/quilvo").string(), (root / "usr/bin/tesmar").string()}, &missing);
  ASSERT_EQ("", missing);
  std::set<std::string> named;
  std::istringstream field(depends.output);
  for (std::string item; std::getline(field, item, ',');) {
    std::istringstream words(item);
    std::string name;
    if (words >> name) named.insert(name);
  }
  for (const std::string& package : owners) {
    EXPECT_EQ(1u, named.count(package)) << package << " missing in " << depends.output;
  }
  EXPECT_GE(owners.size(), 3u);

  const std::filesystem::path picture = work.path() / "pic.bmp";
  testenv::WriteFile(picture, SolidBmp24(2, 2, 128, 128, 128));
  testenv::IsolatedEnvironment env;
  env.Set("PM_DRIVES", "");
  const testenv::ProgramResult ran =
      testenv::RunProgram({(root / "usr/bin/quilvo").string(), "?" + picture.string()}, env.Entries());
  EXPECT_EQ(0, ran.status) << ran.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(env.root() / "clipboard" / "bitmap.bmp"));
}

}  // namespace
}  // namespace installtest
