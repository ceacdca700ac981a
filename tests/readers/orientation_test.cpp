// Pictures that store an orientation (JPEG, PNG and WebP EXIF blocks, TIFF's
// tag 274 through both TIFF readers) load upright: the bitmap is the one the
// stored orientation gives (PM_KEEP_ORIENTATION=1), turned as Pillow's
// exif_transpose turns it. With the setting, and for damaged EXIF blocks,
// the bitmap is that of the same file without any orientation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "picture_fixtures.h"
#include "read_helpers.h"
#include "readers/picture_formats.h"

namespace {

using testenv::Bytes;

// The pels of an 8-bit bitmap, rows from the top, as a PGM file.
void WritePgm(const readtest::BitmapResult& b, const std::filesystem::path& path) {
  std::ostringstream out;
  out << "P5\n" << b.header.cx << " " << b.header.cy << "\n255\n";
  for (int row = b.header.cy - 1; row >= 0; --row)
    for (int x = 0; x < b.header.cx; ++x) out << static_cast<char>(b.Pel8(x, row));
  const std::string text = out.str();
  testenv::WriteFile(path, Bytes(text.begin(), text.end()));
}

// A PGM file's pels as bitmap rows: the bottom row first, padded to 4.
Bytes PgmAsRows(const std::filesystem::path& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int top = 0;
  in >> magic >> *width >> *height >> top;
  in.get();
  const size_t stride = testenv::RowBytes(*width, 8);
  Bytes rows(stride * *height, 0);
  for (int y = 0; y < *height; ++y) in.read(reinterpret_cast<char*>(rows.data() + stride * (*height - 1 - y)), *width);
  return rows;
}

readtest::BitmapResult LoadKeeping(const std::filesystem::path& path, bool keep) {
  if (keep) setenv("PM_KEEP_ORIENTATION", "1", 1);
  const readtest::BitmapResult b = readtest::Load(path, ChoosePictureKind(const_cast<PSZ>(path.string().c_str())));
  unsetenv("PM_KEEP_ORIENTATION");
  return b;
}

TEST(Orientation, PicturesLoadUprightUnlessTheSettingKeepsThem) {
  testenv::TempDir dir;
  const std::string script = std::string(PM_ORIENTATION_FIXTURES);
  ASSERT_EQ(fixtures::RunScript(script, {"write", dir.path().string()}), 0);
  struct Case {
    std::string file;
    std::string plain;
    int orientation;
    readtest::BitmapResult upright;
  };
  std::vector<Case> cases;
  std::ifstream manifest(dir.path() / "manifest.txt");
  std::ofstream listing(dir.path() / "turns.txt");
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream words(line);
    Case c;
    words >> c.file >> c.plain >> c.orientation;
    SCOPED_TRACE(c.file);
    const readtest::BitmapResult stored = LoadKeeping(dir.path() / c.file, true);
    const readtest::BitmapResult plain = LoadKeeping(dir.path() / c.plain, false);
    readtest::ExpectSameBitmap(stored, plain);
    c.upright = LoadKeeping(dir.path() / c.file, false);
    if (stored.bitmap == 0) continue;
    WritePgm(stored, dir.path() / (c.file + ".stored.pgm"));
    listing << (dir.path() / (c.file + ".stored.pgm")).string() << " " << c.orientation << " "
            << (dir.path() / (c.file + ".upright.pgm")).string() << "\n";
    EXPECT_EQ(readtest::PaletteText(c.upright.palette), readtest::PaletteText(stored.palette));
    cases.push_back(c);
  }
  listing.close();
  ASSERT_EQ(cases.size(), 6u * 8u + 3u * 8u);
  ASSERT_EQ(fixtures::RunScript(script, {"turn", (dir.path() / "turns.txt").string()}), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int width = 0;
    int height = 0;
    const Bytes want = PgmAsRows(dir.path() / (c.file + ".upright.pgm"), &width, &height);
    EXPECT_EQ(c.upright.header.cx, width);
    EXPECT_EQ(c.upright.header.cy, height);
    EXPECT_TRUE(c.upright.rows == want) << "the pels are not where the orientation puts them";
  }
}

}  // namespace
