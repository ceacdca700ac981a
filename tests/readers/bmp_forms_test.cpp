// BMP files in the forms beyond uncompressed bottom-up ones (RLE8 and RLE4,
// rows from the top, 16-, 24- and 32-bit pels with colour masks and alpha),
// each loaded next to a reference that shows what another decoder reads in
// it: an uncompressed BMP of the same depth and colour table, or a PNG of
// its colours. Both must give the same bitmap.
#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "read_helpers.h"

namespace {

using testenv::Bytes;
using testenv::Rgb;

TEST(BmpForms, LoadAsTheirReferences) {
  testenv::TempDir dir;
  const auto forms = readtest::WriteFixtureForms(PM_BMP_FORM_FIXTURES, dir.path());
  EXPECT_GE(forms.size(), 20u);
  for (const readtest::FixtureForm& form : forms) {
    SCOPED_TRACE(form.file.filename().string());
    if (form.reference.filename() == "-") {
      EXPECT_EQ(readtest::Read(ReadBmp, form.file).outcome, Failed);
      EXPECT_EQ(readtest::Load(form.file, Bmp).bitmap, 0u);
      continue;
    }
    EXPECT_EQ(readtest::Read(ReadBmp, form.file).outcome, OwnPalette);
    readtest::ExpectSameBitmap(readtest::Load(form.file, Bmp),
                               readtest::Load(form.reference, readtest::ReferenceKind(form.reference)));
  }
}

// A small RLE4 file: pels that a delta and the early end pass over take the
// first black entry of the colour table, wherever it is; with none, the
// darkest.
TEST(BmpForms, PelsPassedOverTakeTheBlackEntry) {
  struct Case {
    const char* what;
    std::vector<Rgb> palette;
    BYTE black;
  };
  const Case cases[] = {
      {"black at 5", {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {9, 9, 9}, {50, 50, 50}, {0, 0, 0}}, 5},
      {"no black, 16 entries", {{200, 0, 0}, {0, 200, 0}, {3, 1, 2}, {9, 9, 9}, {1, 2, 4}, {7, 7, 7},
                                {10, 10, 10}, {11, 10, 10}, {12, 10, 10}, {13, 10, 10}, {14, 10, 10},
                                {15, 10, 10}, {16, 10, 10}, {17, 10, 10}, {18, 10, 10}, {19, 10, 10}},
       2},
      // Entries past the six held are black, the first of them 6.
      {"six entries held", {{200, 0, 0}, {0, 200, 0}, {3, 1, 2}, {9, 9, 9}, {1, 2, 4}, {7, 7, 7}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::WindowsBmpOptions o;
    o.compression = 2;
    o.paletteEntries = static_cast<int>(c.palette.size());
    // Row 0: two pels of 1, then a delta to (3, 1); row 1: two pels of 2
    // and the end of the bitmap. Width 6, height 3.
    const Bytes data = {2, 0x11, 0, 2, 1, 1, 2, 0x22, 0, 1};
    Bytes file = testenv::WindowsBmp(4, 6, 3, c.palette, data, o);
    testenv::TempDir dir;
    testenv::WriteFile(dir.path() / "r.bmp", file);
    const readtest::ReadResult r = readtest::Read(ReadBmp, dir.path() / "r.bmp");
    ASSERT_EQ(r.outcome, OwnPalette);
    ASSERT_EQ(r.Short(BmpBitCount), 4);
    const BYTE b = c.black;
    const std::vector<BYTE> pels = {1, 1, b, b, b, b,   // row 0, bottom
                                    b, b, b, 2, 2, b,   // row 1
                                    b, b, b, b, b, b};  // row 2
    const size_t bits = r.At(BmpBitsOffset);
    for (size_t i = 0; i < pels.size(); ++i) {
      const BYTE pair = r.image[bits + (i / 6) * 4 + (i % 6) / 2];
      EXPECT_EQ(i % 2 == 0 ? pair >> 4 : pair & 0x0F, pels[i]) << i;
    }
  }
}

}  // namespace
