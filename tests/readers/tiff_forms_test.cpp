// TIFF files that libtiff reads for the loader: big-endian files (strips,
// tiles, LZW, 16 bits a sample) and files in Intel order that the
// uncompressed reader would misread or refuses (a palette, white as zero,
// separate planes, uncompressed tiles), each loaded next to a reference
// that libtiff's tool tiff2rgba reads as the same pels; 16-bit CMYK, which
// libtiff's colour interface refuses, next to the 8-bit CMYK picture that
// ImageMagick reads the same. Files beginning "MM"
// that are no TIFF stay the raw grey picture.
#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "read_helpers.h"

namespace {

using testenv::Bytes;

TEST(TiffForms, LoadAsTheirReferences) {
  testenv::TempDir dir;
  const auto forms = readtest::WriteFixtureForms(PM_TIFF_FORM_FIXTURES, dir.path());
  EXPECT_EQ(forms.size(), 20u);
  for (const readtest::FixtureForm& form : forms) {
    SCOPED_TRACE(form.file.filename().string());
    const PictureKind kind = readtest::ReferenceKind(form.reference);
    EXPECT_EQ(readtest::Read(ReadTiffFile, form.file).outcome,
              readtest::Read(kind == Png ? ReadPng : ReadTiffFile, form.reference).outcome);
    readtest::ExpectSameBitmap(readtest::Load(form.file, Tiff), readtest::Load(form.reference, kind));
  }
}

// A big-endian header whose first directory is at offset and holds the
// entries given (tag, type), then zeros up to 6408 + 320 x 200 bytes.
Bytes BigEndianFile(uint32_t offset, const std::vector<std::pair<uint16_t, uint16_t>>& entries, uint16_t count) {
  Bytes file(6408 + 320 * 200, 0);
  const Bytes head = {'M', 'M', 0, 42, BYTE(offset >> 24), BYTE(offset >> 16), BYTE(offset >> 8), BYTE(offset)};
  std::copy(head.begin(), head.end(), file.begin());
  if (offset + 2 > file.size()) return file;
  file[offset] = BYTE(count >> 8);
  file[offset + 1] = BYTE(count);
  for (size_t i = 0; i < entries.size(); ++i) {
    BYTE* e = file.data() + offset + 2 + 12 * i;
    e[0] = BYTE(entries[i].first >> 8);
    e[1] = BYTE(entries[i].first);
    e[2] = 0;
    e[3] = BYTE(entries[i].second);
  }
  return file;
}

TEST(TiffForms, FilesBeginningMMThatAreNoTiffStayTheRawPicture) {
  const std::vector<std::pair<uint16_t, uint16_t>> sizes = {{256, 3}, {257, 3}};
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"no version", [] { Bytes f = BigEndianFile(8, {{256, 3}, {257, 3}}, 2); f[3] = 0; return f; }()},
      {"directory past the end", BigEndianFile(0x7FFFFFF0, sizes, 2)},
      {"directory at 4", BigEndianFile(4, sizes, 2)},
      {"no entries", BigEndianFile(8, {}, 0)},
      {"entries past the end", BigEndianFile(6408 + 320 * 200 - 20, sizes, 2)},
      {"field type 0", BigEndianFile(8, {{256, 0}, {257, 3}}, 2)},
      {"field type 13", BigEndianFile(8, {{256, 3}, {257, 13}}, 2)},
      {"tags not increasing", BigEndianFile(8, {{257, 3}, {256, 3}}, 2)},
      {"no height", BigEndianFile(8, {{256, 3}, {258, 3}}, 2)},
      {"65535 entries", BigEndianFile(8, sizes, 65535)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::TempDir dir;
    testenv::WriteFile(dir.path() / "m.tif", c.file);
    const readtest::ReadResult r = readtest::Read(ReadTiffFile, dir.path() / "m.tif");
    EXPECT_EQ(r.outcome, RawGrey);
  }
}

// A palette file without its colour map, which libtiff refuses, is shown
// as the uncompressed reader shows every palette file: its indices as greys.
TEST(TiffForms, PaletteWithoutColourMapIsShownAsGreys) {
  fixtures::TiffOptions options;
  options.replace = {{262, 3, {3}}};
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  testenv::TempDir dir;
  testenv::WriteFile(dir.path() / "p.tif", fixtures::Tiff(4, 2, 1, pixels, options));
  const readtest::ReadResult r = readtest::Read(ReadTiffFile, dir.path() / "p.tif");
  ASSERT_EQ(r.outcome, GreyRamp);
  EXPECT_EQ(r.image[BmpPixels8], 5);  // the bottom row first
  EXPECT_EQ(r.image[BmpPixels8 + 4], 1);
}

}  // namespace
