// pm_rc on tables with mistakes: each is refused with a message naming the
// line, and nothing broken reaches the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_runner.h"
#include "test_env.h"

namespace {

// Runs PM_RC as a separate process on small tables and judges it by exit status, printed messages
// and the files it writes. Each test first puts the images its tables name into a temporary
// directory, then calls Compile, which writes the table there and keeps the outputs beside it.
struct Outcome {
  int status = -1;
  std::string output;
};

// The result's output holds both streams, so a message is found on either one. A status of -1
// means the program did not exit normally.
Outcome Compile(const testenv::TempDir& dir, const std::string& table) {
  testenv::WriteFile(dir.path() / "table.rc", std::vector<unsigned char>(table.begin(), table.end()));
  const testenv::ProgramResult r = testenv::RunProgram(
      {PM_RC, (dir.path() / "table.rc").string(), (dir.path() / "out.cpp").string(), (dir.path() / "out.d").string()});
  return Outcome{r.status, r.output};
}

}  // namespace

TEST(ResourceCompiler, RefusesBrokenTables) {
  testenv::TempDir dir;
  // Has the BM signature but only four bytes, so it can be read and fails as an image instead.
  testenv::WriteFile(dir.path() / "bad.bmp", {'B', 'M', 0, 0});
  struct Case {
    const char* table;
    const char* message;
  } cases[] = {
      {"STRING 0 \"x\"\n", "table.rc:1: expected an id"},
      {"# fine\nSTRING 70000 \"x\"\n", "table.rc:2: expected an id"},
      {"STRING 5 x\n", "expected a text in double quotes"},
      {"STRING 5 \"open\n", "expected a text in double quotes"},
      {"STRING 5 \"a\" b\n", "expected a text in double quotes"},
      {"STRING 5 \"a\"\nSTRING 5 \"b\"\n", "table.rc:2: duplicate id 5"},
      {"BITMAP 3 missing.bmp\n", "cannot read"},
      {"BITMAP 3 bad.bmp\n", "is not a supported BMP image"},
      {"BITMAP 3 a.bmp b.bmp\n", "expected one file name"},
      {"ICON 3 a.bmp\n", "unknown resource type ICON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const Outcome outcome = Compile(dir, c.table);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
  }
}

TEST(ResourceCompiler, WritesTheSourceAndTheDependencies) {
  testenv::TempDir dir;
  const std::vector<unsigned char> image = testenv::ReadFile(PM_TEST_IMAGE);
  testenv::WriteFile(dir.path() / "pic.bmp", image);
  // Both entries may have id 1 because their types differ. The table also tries indentation, an
  // empty line and a CRLF ending.
  const Outcome good = Compile(dir, "  # resources\n\nSTRING 1 \"a\"\nPOINTER 1 pic.bmp\r\n");
  ASSERT_EQ(good.status, 0) << good.output;
  const std::vector<unsigned char> source = testenv::ReadFile(dir.path() / "out.cpp");
  const std::string text(source.begin(), source.end());
  // The kData arrays are numbered from 0 in table order, not by id.
  EXPECT_NE(text.find("{res::String, 1, kData0, sizeof kData0}"), std::string::npos);
  EXPECT_NE(text.find("{res::Pointer, 1, kData1, sizeof kData1}"), std::string::npos);
  const std::vector<unsigned char> deps = testenv::ReadFile(dir.path() / "out.d");
  const std::string depText(deps.begin(), deps.end());
  EXPECT_NE(depText.find("table.rc"), std::string::npos);
  EXPECT_NE(depText.find("pic.bmp"), std::string::npos);
}
