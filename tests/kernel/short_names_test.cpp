// Short names and patterns.
#include <gtest/gtest.h>

#include <map>

#include "drive_fixture.h"
#include "kernel/short_names.h"
#include "kernel/wildcard.h"

namespace {

// Checks the two name rules that directory searches rest on: which host names can be listed as
// they are and what alias the others get, and which names a pattern matches. FitsShortForm makes
// the first decision, ListDirectoryNames pairs each host name with its listed one, and
// MatchesPattern compares without regard to case. Aliases depend on the directory's other names,
// so those tests write real files.
TEST(ShortNamesTest, WhichNamesFitTheShortForm) {
  // A name fits with one to eight characters, then optionally a dot and one to three more. Lower
  // case is fine; spaces, a second dot, a leading or trailing dot, bytes beyond ASCII and signs
  // such as + = [ ] are not.
  const struct {
    const char* name;
    bool fits;
  } cases[] = {
      {"SUNSET.BMP", true},  {"sunset.bmp", true},   {"README", true},       {"A.B", true},
      {"12345678.123", true}, {"IMG_20~1.JPG", true}, {"123456789", false},  {"A.JPEG", false},
      {"a.b.c", false},      {".bashrc", false},     {"trailing.", false},  {"my pic.bmp", false},
      {"C:X", false},        {"back\\slash", false}, {"=C=", false},        {"[x]", false},
      {"caf\xc3\xa9.jpg", false}, {"a+b.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kernel::FitsShortForm(c.name), c.fits);
  }
}

class AliasTest : public DriveFixture {};

TEST_F(AliasTest, LongNamesGetStableUniqueAliases) {
  std::filesystem::path dir = Dir("photos");
  for (const char* name : {"IMG_20190101_120000.jpg", "IMG_20190101_120001.jpg", "img_20~1.jpg", "Holiday Photo.jpeg",
                           "archive.tar.gz", "caf\xc3\xa9.jpg", "=C=", "C:drive", "back\\slash.bmp", ".hidden",
                           "SHORT.BMP", "x.b.c"})
    testenv::WriteFile(dir / name, {});
  bool ok = false;
  std::map<std::string, std::string> listed;
  // Keyed by host name, so the comparison does not depend on the listing's order.
  for (const kernel::NamePair& n : kernel::ListDirectoryNames(dir.string(), &ok)) listed[n.host] = n.listed;
  ASSERT_TRUE(ok);
  // An alias is upper case, up to six characters, ~ and a number, and up to three characters after
  // the last dot: "Holiday Photo.jpeg" loses its space and becomes HOLIDA~1.JPE. Other dots are
  // dropped too, while a colon, a backslash, an equals sign or the two-byte é each become one
  // underscore. A real name blocks its alias whatever its case, so numbering here starts at ~2.
  const std::map<std::string, std::string> expected = {
      {"IMG_20190101_120000.jpg", "IMG_20~2.JPG"},  // IMG_20~1.JPG is a real name here
      {"IMG_20190101_120001.jpg", "IMG_20~3.JPG"},
      {"img_20~1.jpg", "img_20~1.jpg"},
      {"Holiday Photo.jpeg", "HOLIDA~1.JPE"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"caf\xc3\xa9.jpg", "CAF_~1.JPG"},
      {"=C=", "_C_~1"},
      {"C:drive", "C_DRIV~1"},
      {"back\\slash.bmp", "BACK_S~1.BMP"},
      {".hidden", "HIDDEN~1"},
      {"SHORT.BMP", "SHORT.BMP"},
      {"x.b.c", "XB~1.C"},
  };
  EXPECT_EQ(listed, expected);
  std::vector<kernel::NamePair> again = kernel::ListDirectoryNames(dir.string(), &ok);
  for (const kernel::NamePair& n : again) EXPECT_EQ(n.listed, listed[n.host]) << "the same every time";
}

TEST_F(AliasTest, ManySimilarNamesGetLongerNumbers) {
  std::filesystem::path dir = Dir("camera");
  // Adding 1000 keeps the numbers at four digits, so name order is also number order and names[i]
  // can be expected to carry number i + 1.
  for (int i = 0; i < 12; ++i) testenv::WriteFile(dir / ("IMG_2019" + std::to_string(1000 + i) + ".jpg"), {});
  bool ok;
  std::vector<kernel::NamePair> names = kernel::ListDirectoryNames(dir.string(), &ok);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0].listed, "IMG_20~1.JPG");
  EXPECT_EQ(names[8].listed, "IMG_20~9.JPG");
  // The part before the dot stays within eight characters, so the second digit costs one from the
  // front: IMG_20~9 is followed by IMG_2~10.
  EXPECT_EQ(names[9].listed, "IMG_2~10.JPG");
  EXPECT_EQ(names[11].listed, "IMG_2~12.JPG");
}

TEST(WildcardTest, PatternsFollowThePlatformRules) {
  // "*.*" also matches names without a dot, "*." matches only those, and "*.bmp" needs the dot. A
  // star may run across dots, as in a.b.jpg, while ? takes exactly one character, so S?NSET does
  // not match SNSET.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "SUNSET.BMP", true}, {"*.*", "README", true},      {"*.*", ".", true},
      {"*.bmp", "SUNSET.BMP", true}, {"*.bmp", "sunset.Bmp", true}, {"*.bmp", "SUNSET.BMPX", false},
      {"*.bmp", "BMP", false},     {"S?NSET.*", "SUNSET.BMP", true}, {"S?NSET.*", "SNSET.BMP", false},
      {"*", "ANY.THING", true},    {"*.", "README", true},        {"*.", "A.B", false},
      {"A*.*", "A", true},         {"A*.*", "B", false},          {"*.JPG", "a.b.jpg", true},
      {"SUNSET.BMP", "sunset.bmp", true}, {"", "X", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(kernel::MatchesPattern(c.pattern, c.name), c.matches);
  }
}

}  // namespace
