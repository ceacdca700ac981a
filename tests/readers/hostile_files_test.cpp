// Malformed and hostile picture files: each loads as no bitmap (0) or as a
// correct picture, never reading or writing outside a buffer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "display/palette.h"
#include "gif_fixtures.h"
#include "picture_fixtures.h"
#include "png_fixtures.h"
#include "picture_cost.h"
#include "process_memory.h"
#include "read_helpers.h"
#include "webp_fixtures.h"

namespace {

using testenv::Bytes;
using testenv::Put16;
using testenv::Put32;
using testenv::Rgb;

// Either marks a case whose outcome is left open: the loop in LoadAsNoBitmapOrACorrectPicture has
// no check for it, so such a case only has to come back from the load.
enum class Expect { NoBitmap, Bitmap, Either };

// One row of the table below. make is a function rather than finished bytes, so a file is built
// only when the loop reaches its row, inside that row's SCOPED_TRACE; several of them start
// Python.
struct HostileCase {
  const char* what;
  PictureKind kind;
  std::function<Bytes()> make;
  Expect expect;
};

// Entry i is (i, i, i), so a pel's index is also its grey level. At most 256 entries stay
// distinct, as BYTE wraps after 255; 0 gives the empty palette that Windows() wants above 8 bits.
std::vector<Rgb> Greys(int entries) {
  std::vector<Rgb> palette;
  for (int i = 0; i < entries; ++i) palette.push_back(Rgb{BYTE(i), BYTE(i), BYTE(i)});
  return palette;
}

// The pel at column x has index x. With the 14-byte file header, the 12-byte OS/2 header and 256
// entries of 3 bytes, the rows start at 14 + 12 + 768 = 794, the number the truncating cases count
// from.
Bytes Os2Eight(int width, int height) {
  return testenv::Os2Bmp(8, width, height, Greys(256), testenv::PackRows(8, width, height, [](int x, int) { return x; }));
}

// The rows are sized by the height argument alone, so options.height can declare something else:
// -100 with a height of 100 still brings 100 rows. An 8-bit file has its rows at 14 + 40 + 4 * 256
// = 1078.
Bytes Windows(int bits, int width, int height, testenv::WindowsBmpOptions options = {}) {
  return testenv::WindowsBmp(bits, width, height, Greys(bits <= 8 ? 1 << bits : 0),
                              Bytes(testenv::RowBytes(width, bits) * height, 0x5A), options);
}

// The file is taken by value and handed back, so calls can be nested to bend several fields of one
// file. In an OS/2 header the 16-bit width is at 18, the height at 20 and the bit count at 24.
Bytes WithU16(Bytes file, size_t at, uint32_t v) {
  Put16(file, at, v);
  return file;
}
// In a BMP the offset of the bits is at 10, and a Windows header has its 32-bit width at 18 and
// height at 22. At 4 lie a TIFF's directory offset and a WebP's RIFF size.
Bytes WithU32(Bytes file, size_t at, uint32_t v) {
  Put32(file, at, v);
  return file;
}
// size must be no more than the file's own length: resize would otherwise lengthen the file with
// zeros instead of cutting it.
Bytes Truncated(Bytes file, size_t size) {
  file.resize(size);
  return file;
}

// A Windows-form RLE file (bits 8 or 4) of width x height with the given
// data, a palette of greys.
Bytes Rle(int bits, int width, int height, const Bytes& data) {
  // Compression 1 is BI_RLE8 and 2 is BI_RLE4. Cases that need a compression not matching their
  // bit count go through Windows() with its options instead.
  testenv::WindowsBmpOptions o;
  o.compression = bits == 8 ? 1 : 2;
  // The file is made without rows and the data put at its end, right behind the palette, so empty
  // data leaves a file that stops where its pixels should begin.
  Bytes file = testenv::WindowsBmp(bits, width, height, Greys(1 << bits), {}, o);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// A 40-byte header with compression BI_BITFIELDS (three masks) or
// BI_ALPHABITFIELDS (four), the masks after it, rows of 0x5A.
Bytes Masked(int bits, int width, int height, const std::vector<uint32_t>& masks) {
  // Compression 6 is BI_ALPHABITFIELDS and 3 is BI_BITFIELDS; the number of masks alone chooses,
  // so callers pass three or four.
  testenv::WindowsBmpOptions o;
  o.compression = masks.size() == 4 ? 6 : 3;
  Bytes file = testenv::WindowsBmp(bits, width, height, {}, {}, o);
  // Each mask takes four new bytes at the end of the file, in the order given: red, green, blue
  // and then alpha.
  for (uint32_t m : masks) {
    file.resize(file.size() + 4);
    Put32(file, file.size() - 4, m);
  }
  // The masks have pushed the rows back, so the offset is written again once they are in: 14 + 40
  // + 3 * 4 = 66 for three masks, 70 for four. It must be set before the resize below, while the
  // file's size is still the place of the first row. The case a row short counts from 66: four
  // rows of 8 bytes, less one byte.
  Put32(file, BmpBitsOffset, static_cast<uint32_t>(file.size()));
  file.resize(file.size() + testenv::RowBytes(width, bits) * height, 0x5A);
  return file;
}

// Cases change the size of this file as 32-bit fields at 18 and 22, which holds for the 40-byte
// header. The 65535 x 65535 case needs 16-bit fields, so it asks testenv::Bmp24 for a 12-byte
// header itself.
Bytes Bmp24(int width, int height) {
  return testenv::Bmp24(testenv::MakeTruePicture(width, height, [](int x, int y) {
    return Rgb{BYTE(x), BYTE(y), BYTE(x + y)};
  }));
}

// One sample of value 7 a pel. The product is made in size_t so that it cannot wrap in 32 bits.
Bytes Grey(uint32_t width, uint32_t height, fixtures::TiffOptions options = {}) {
  return fixtures::Tiff(width, height, 1, Bytes(size_t(width) * height, 7), options);
}

// The entry with tag in a TIFF whose directory is at 8.
size_t EntryOf(const Bytes& file, uint16_t tag) {
  // A directory at 8 starts with its 2-byte count, so the entries begin at 10 and are 12 bytes
  // each. The walk goes by the file's length and not by the count, and the first match wins.
  for (size_t e = 10; e + 12 <= file.size(); e += 12)
    if (testenv::Get16(file, e) == tag) return e;
  // No entry can be at 0, so 0 means the tag is absent. TiffWith does not test for it and would
  // write into the file's header, so it must be given a tag that the file has.
  return 0;
}

// An entry is the tag (2 bytes), the type (2), the count (4) and the value or its offset (4). Only
// the last two are replaced. Whether field is read as a value or an offset depends on type and
// count: a value of more than 4 bytes is stored elsewhere, so a count of 4 longs turns field into
// the place of a table.
Bytes TiffWith(Bytes file, uint16_t tag, uint32_t count, uint32_t field) {
  const size_t entry = EntryOf(file, tag);
  Put32(file, entry + 4, count);
  Put32(file, entry + 8, field);
  return file;
}

// A grey JPEG of 16 x 16 from Pillow (options: its save arguments in
// Python), its frame header then declaring width x height, and its last
// scan repeated until it has scans scans.
Bytes PillowJpeg(uint16_t width, uint16_t height, const std::string& options = "", size_t scans = 0) {
  // The directory is needed only until the bytes have been read back; all changes after that are
  // made in memory.
  testenv::TempDir dir;
  const auto path = dir.path() / "j.jpg";
  // The options are pasted straight behind 'JPEG' in the call of save, so they must begin with a
  // comma, as ", progressive=True" does.
  const std::string program = "import sys\nfrom PIL import Image\n"
                              "Image.linear_gradient('L').resize((16, 16)).save(sys.argv[1], 'JPEG'" +
                              options + ")\n";
  EXPECT_EQ(fixtures::RunPython(program, {path.string()}), 0);
  Bytes file = testenv::ReadFile(path);
  std::vector<size_t> scanStarts;
  // The bound keeps file[i + 8], the furthest byte touched below, inside the file. Markers are
  // looked for byte by byte; within a scan's coded data an FF is followed by a 00, so no marker
  // appears there by chance.
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] != 0xFF) continue;
    // FF C0 opens the frame header of a baseline JPEG, FF C2 that of a progressive one. After the
    // marker come the length (2 bytes) and the sample depth (1), then the height at i + 5 and the
    // width at i + 7, both with the high byte first.
    if (file[i + 1] == 0xC0 || file[i + 1] == 0xC2) {
      file[i + 5] = static_cast<unsigned char>(height >> 8);
      file[i + 6] = static_cast<unsigned char>(height);
      file[i + 7] = static_cast<unsigned char>(width >> 8);
      file[i + 8] = static_cast<unsigned char>(width);
    }
    // FF DA starts a scan. A progressive file has several, and their number decides how many
    // copies are added below.
    if (file[i + 1] == 0xDA) scanStarts.push_back(i);
  }
  // The last scan runs from its marker up to the end marker FF D9, the file's last two bytes. It
  // is copied out first because a vector must not insert a range of itself. At least one scan has
  // to have been found by now.
  const Bytes last(file.begin() + scanStarts.back(), file.end() - 2);
  // Copies go in before the end marker, so the file still ends properly. If it had 6 scans and
  // scans is 100, 94 are added; with the default 0 nothing is.
  for (size_t k = scanStarts.size(); k < scans; ++k) file.insert(file.end() - 2, last.begin(), last.end());
  return file;
}

// A TIFF of 32 x 32 written by Pillow in the mode ("RGB", "1") and with the
// compression given, whose directory then declares width x height.
Bytes PillowTiff(const std::string& mode, const std::string& compression, uint32_t width = 32,
                 uint32_t height = 32) {
  // The coded strips stay those of 32 x 32; only the declared size changes, so with a larger width
  // or height the directory promises far more pels than the data hold.
  testenv::TempDir dir;
  const auto path = dir.path() / "t.tif";
  const std::string program = "import sys\nfrom PIL import Image\n"
                              "Image.radial_gradient('L').resize((32, 32)).convert('" + mode +
                              "').save(sys.argv[1], compression='" + compression + "')\n";
  EXPECT_EQ(fixtures::RunPython(program, {path.string()}), 0);
  Bytes file = testenv::ReadFile(path);
  // The directory's place is read from the header here, as Pillow may put it after the pixels,
  // while EntryOf counts on it being at 8.
  const size_t directory = testenv::Get32(file, 4);
  // The walk ends at the number of entries the directory gives, or at the end of the file if that
  // comes first.
  for (size_t e = directory + 2; e + 12 <= file.size() && e < directory + 2 + 12 * testenv::Get16(file, directory);
       e += 12) {
    const uint32_t tag = testenv::Get16(file, e);
    // 256 is the tag of the width and 257 that of the height. The other entries, such as the
    // strips' sizes, are kept.
    if (tag != 256 && tag != 257) continue;
    const uint32_t value = tag == 256 ? width : height;
    // Type 3 is a 16-bit value, held in the first two bytes of the 4-byte field; any other type
    // here is written as 32 bits.
    if (testenv::Get16(file, e + 2) == 3) Put16(file, e + 8, value);
    else Put32(file, e + 8, value);
  }
  return file;
}

// A big-endian 8-bit grey TIFF of width x height whose one strip is at
// stripAt (200: right after the directory, where the file holds it).
Bytes BigEndianGrey(uint32_t width, uint32_t height, uint32_t stripAt) {
  // Each row is tag, type and value, with the tags rising as TIFF wants them. Type 3 is 16 bits, 4
  // is 32 bits. They describe 8-bit uncompressed grey, one sample a pel, all rows in one strip.
  // The largest size used, 32767 x 32767 = 1073676289, still fits the 32-bit byte count.
  const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                 {273, 4, stripAt}, {277, 3, 1}, {278, 4, height}, {279, 4, width * height}};
  // The header: MM for high byte first, 42, the directory at 8, and then the directory's count of
  // 9 entries.
  Bytes file = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 9};
  for (const auto& e : entries) {
    // A 16-bit value sits at the front of its 4-byte field, which in this byte order is the upper
    // half: 8 becomes 0x00080000 and is written as 0, 8, 0, 0.
    const uint32_t value = e[1] == 3 ? e[2] << 16 : e[2];
    // Tag, type and a count of 1, then the value, each with its high byte first whatever the
    // machine's own order.
    const Bytes entry = {BYTE(e[0] >> 8), BYTE(e[0]), 0,          BYTE(e[1]),   0,           0, 0, 1,
                         BYTE(value >> 24), BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
    file.insert(file.end(), entry.begin(), entry.end());
  }
  // The nine entries end at 10 + 9 * 12 = 118; the gap up to 200 and the pels are filled with
  // 0x40. At most 64 pel bytes are written, so 5 x 3 has all its 15 while 32767 x 32767 has only
  // 64 of its thousand million.
  file.resize(200 + std::min<size_t>(size_t{width} * height, 64), 0x40);
  return file;
}

// This test looks only at whether a bitmap came back. The pels themselves are compared in
// ShortPaletteKeepsItsPixels and in the tests that load a picture beside its reference.
TEST(HostileFiles, LoadAsNoBitmapOrACorrectPicture) {
  // Many rows come as neighbours on both sides of a limit, such as a PNG of 32767 x 1, which
  // loads, and one of 32768 x 1, which does not. When a limit in the readers moves, both rows have
  // to move with it.
  const HostileCase cases[] = {
      {"empty .bmp", Bmp, [] { return Bytes{}; }, Expect::NoBitmap},
      {"empty .tif", Tiff, [] { return Bytes{}; }, Expect::NoBitmap},
      {"53 bytes", Bmp, [] { return Truncated(Os2Eight(4, 4), 53); }, Expect::NoBitmap},
      {"8-bit, half its rows", Bmp, [] { return Truncated(Os2Eight(16, 16), 794 + 16 * 8); }, Expect::NoBitmap},
      {"8-bit, one byte short", Bmp, [] { return Truncated(Os2Eight(16, 16), 794 + 16 * 16 - 1); }, Expect::NoBitmap},
      {"bits offset past the end", Bmp, [] { return WithU32(Os2Eight(4, 4), 10, 100000); }, Expect::NoBitmap},
      {"bits offset 2^32 - 1", Bmp, [] { return WithU32(Os2Eight(4, 4), 10, 0xFFFFFFFF); }, Expect::NoBitmap},
      {"bits offset inside the header", Bmp, [] { return WithU32(Os2Eight(4, 4), 10, 14); }, Expect::NoBitmap},
      {"bits offset 0", Bmp, [] { return WithU32(Os2Eight(4, 4), 10, 0); }, Expect::NoBitmap},
      {"32767 x 32767 in a small file", Bmp,
       [] { return WithU16(WithU16(Os2Eight(4, 4), 18, 32767), 20, 32767); }, Expect::NoBitmap},
      {"width 65535", Bmp, [] { return WithU16(Os2Eight(4, 4), 18, 65535); }, Expect::NoBitmap},
      {"width 32768", Bmp, [] { return WithU16(Os2Eight(4, 4), 18, 32768); }, Expect::NoBitmap},
      {"width 0", Bmp, [] { return WithU16(Os2Eight(4, 4), 18, 0); }, Expect::NoBitmap},
      {"height 0", Bmp, [] { return WithU16(Os2Eight(4, 4), 20, 0); }, Expect::NoBitmap},
      {"bit count 2", Bmp, [] { return WithU16(Os2Eight(4, 4), 24, 2); }, Expect::NoBitmap},
      {"bit count 0", Bmp, [] { return WithU16(Os2Eight(4, 4), 24, 0); }, Expect::NoBitmap},
      {"bit count 65535", Bmp, [] { return WithU16(Os2Eight(4, 4), 24, 65535); }, Expect::NoBitmap},
      {"Windows height -100", Bmp,
       [] { testenv::WindowsBmpOptions o; o.height = -100; return Windows(8, 4, 100, o); }, Expect::Bitmap},
      {"Windows height -100, 99 rows", Bmp,
       [] { testenv::WindowsBmpOptions o; o.height = -100; return Truncated(Windows(8, 4, 100, o), 1078 + 99 * 4); },
       Expect::NoBitmap},
      {"Windows height -2^31", Bmp,
       [] { testenv::WindowsBmpOptions o; o.height = INT32_MIN; return Windows(8, 4, 4, o); }, Expect::NoBitmap},
      {"Windows height -32768", Bmp,
       [] { testenv::WindowsBmpOptions o; o.height = -32768; return Windows(24, 4, 4, o); }, Expect::NoBitmap},
      {"Windows width 65537", Bmp, [] { return WithU32(Windows(8, 1, 4), 18, 65537); }, Expect::NoBitmap},
      {"Windows RLE8", Bmp, [] { testenv::WindowsBmpOptions o; o.compression = 1; return Windows(8, 4, 4, o); },
       Expect::Bitmap},
      {"RLE8, runs past every row", Bmp, [] { return Rle(8, 5, 3, {200, 7, 200, 9, 0, 0, 255, 3}); }, Expect::Bitmap},
      {"RLE8, deltas past the picture", Bmp, [] { return Rle(8, 5, 3, {0, 2, 255, 255, 2, 7, 0, 2, 3, 250}); },
       Expect::Bitmap},
      {"RLE8, absolute group past the data", Bmp, [] { return Rle(8, 5, 3, {0, 255, 1, 2, 3}); }, Expect::Bitmap},
      {"RLE8, absolute group past the row", Bmp, [] {
         // An absolute group is 0, its count and that many pels, padded to an even length: 2 + 255
         // + 1 = 258 bytes. The data are therefore complete, and only the row of 3 pels is too
         // short for the group.
         Bytes data(258, 9);
         data[0] = 0;
         data[1] = 255;
         return Rle(8, 3, 2, data);
       },
       Expect::Bitmap},
      {"RLE4, odd groups past the row", Bmp, [] { return Rle(4, 3, 2, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9A, 0, 7, 0x21}); },
       Expect::Bitmap},
      {"RLE8, no data", Bmp, [] { return Rle(8, 5, 3, {}); }, Expect::NoBitmap},
      {"RLE8, 32767 x 32767 from 8 bytes", Bmp, [] { return Rle(8, 32767, 32767, {0, 1}); }, Expect::Either},
      {"RLE8 of 4-bit pels", Bmp, [] { testenv::WindowsBmpOptions o; o.compression = 1; return Windows(4, 4, 4, o); },
       Expect::NoBitmap},
      {"RLE top-down", Bmp, [] { testenv::WindowsBmpOptions o; o.compression = 1; o.height = -4; return Windows(8, 4, 4, o); },
       Expect::NoBitmap},
      {"16-bit bit fields, masks past the end", Bmp, [] { return Truncated(Masked(16, 1, 1, {0xF800, 0x7E0, 0x1F}), 60); },
       Expect::NoBitmap},
      {"16-bit bit fields, a row short", Bmp, [] { return Truncated(Masked(16, 4, 4, {0xF800, 0x7E0, 0x1F}), 66 + 8 * 3 + 7); },
       Expect::NoBitmap},
      {"32-bit bit fields, mask 0xFFFFFFFF", Bmp, [] { return Masked(32, 3, 3, {0xFFFFFFFF, 0xFF00, 0xFF}); },
       Expect::Bitmap},
      {"32-bit bit fields, masks all 0", Bmp, [] { return Masked(32, 3, 3, {0, 0, 0}); }, Expect::Bitmap},
      {"16-bit bit fields, mask with a gap", Bmp, [] { return Masked(16, 3, 3, {0xF00F, 0x7E0, 0x10}); },
       Expect::NoBitmap},
      {"32-bit alpha bit fields, 32767 x 32767 in a small file", Bmp,
       [] { return WithU32(WithU32(Masked(32, 2, 2, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), 18, 32767), 22, 32767); },
       Expect::NoBitmap},
      {"Windows 16-bit", Bmp, [] { return Windows(16, 5, 3); }, Expect::Either},
      {"Windows 32-bit", Bmp, [] { return Windows(32, 5, 3); }, Expect::Either},
      {"Windows 32-bit bit fields", Bmp,
       [] { testenv::WindowsBmpOptions o; o.compression = 3; return Windows(32, 5, 3, o); }, Expect::NoBitmap},
      {"Windows 8-bit, 2-colour palette", Bmp,
       [] { testenv::WindowsBmpOptions o; o.paletteEntries = 2; return Windows(8, 30, 20, o); }, Expect::Bitmap},
      {"Windows 8-bit, palette cut by the end", Bmp, [] { return Truncated(Windows(8, 2, 2), 300); },
       Expect::NoBitmap},
      {"OS/2 8-bit, bits at 26", Bmp, [] { return WithU32(Os2Eight(40, 30), 10, 26); }, Expect::Bitmap},
      {"24-bit, 65535 x 65535 OS/2", Bmp,
       [] { return WithU16(WithU16(testenv::Bmp24(testenv::MakeTruePicture(2, 2, [](int, int) { return Rgb{}; }), 12), 18, 65535), 20, 65535); },
       Expect::NoBitmap},
      {"24-bit, 32767 x 32767", Bmp, [] { return WithU32(WithU32(Bmp24(3, 3), 18, 32767), 22, 32767); },
       Expect::NoBitmap},
      {"24-bit, cut in its first row", Bmp, [] { return Truncated(Bmp24(10, 10), 60); }, Expect::NoBitmap},
      {"24-bit, bits offset past the end", Bmp, [] { return WithU32(Bmp24(3, 3), 10, 5000); }, Expect::NoBitmap},
      {"24-bit, height -3", Bmp, [] { return WithU32(Bmp24(3, 3), 22, 0xFFFFFFFD); }, Expect::Bitmap},
      {"TIFF II only", Tiff, [] { return Bytes{'I', 'I'}; }, Expect::NoBitmap},
      {"big-endian TIFF 32767 x 32767, small file", Tiff, [] { return BigEndianGrey(32767, 32767, 200); },
       Expect::NoBitmap},
      {"big-endian TIFF, strip past the end", Tiff, [] { return BigEndianGrey(4, 4, 0xFFFFFFF0); },
       Expect::NoBitmap},
      {"big-endian TIFF 5 x 3", Tiff, [] { return BigEndianGrey(5, 3, 200); }, Expect::Bitmap},
      {"MM and a directory of nonsense", Tiff,
       [] { Bytes f = BigEndianGrey(5, 3, 200); f[11] = 0xEE; return f; }, Expect::Bitmap},
      {"TIFF header only", Tiff, [] { return Truncated(Grey(4, 4), 8); }, Expect::NoBitmap},
      {"TIFF width 0", Tiff, [] { return TiffWith(Grey(4, 4), 256, 1, 0); }, Expect::NoBitmap},
      {"TIFF width 40000", Tiff, [] { return TiffWith(Grey(4, 4), 256, 1, 40000); }, Expect::NoBitmap},
      {"TIFF 32767 x 32767, small file", Tiff,
       [] { return TiffWith(TiffWith(Grey(4, 4), 256, 1, 32767), 257, 1, 32767); }, Expect::NoBitmap},
      {"TIFF strip offset past the end", Tiff, [] { return TiffWith(Grey(4, 4), 273, 1, 0xFFFFFFF0); },
       Expect::NoBitmap},
      {"TIFF pixels cut short", Tiff, [] { return Truncated(Grey(40, 40), 1000); }, Expect::NoBitmap},
      {"TIFF 2^30 strips, table past the end", Tiff, [] { return TiffWith(Grey(4, 4), 273, 1u << 30, 200); },
       Expect::NoBitmap},
      {"TIFF 4 strips, table past the end", Tiff,
       [] {
         // With one row a strip the picture really has 4 strips, so the count of 4 is right and
         // only the table's offset is wrong.
         fixtures::TiffOptions o;
         o.rowsPerStrip = 1;
         return TiffWith(Grey(4, 4, o), 273, 4, 0xFFFFFF00);
       },
       Expect::NoBitmap},
      {"TIFF strip byte counts 2^32 - 1", Tiff,
       [] {
         // Two rows a strip make two strips for the 4 rows, which is why two byte counts are put
         // in. Added up in 32 bits they would wrap to 0xFFFFFFFE.
         fixtures::TiffOptions o;
         o.rowsPerStrip = 2;
         o.replace = {{279, 4, {0xFFFFFFFF, 0xFFFFFFFF}}};
         return Grey(4, 4, o);
       },
       Expect::NoBitmap},
      {"TIFF BitsPerSample offset 2^32 - 16", Tiff, [] { return TiffWith(Grey(4, 4), 258, 3, 0xFFFFFFF0); },
       Expect::NoBitmap},
      {"TIFF BitsPerSample at the last byte", Tiff,
       [] { Bytes f = Grey(4, 4); return TiffWith(f, 258, 3, static_cast<uint32_t>(f.size() - 1)); },
       Expect::NoBitmap},
      {"TIFF directory past the end", Tiff, [] { return WithU32(Grey(4, 4), 4, 0x7FFFFFFF); }, Expect::Bitmap},
      {"TIFF directory of 65535 entries, cut", Tiff,
       [] {
         // The directory is placed behind the pixels so that nothing follows it: 65535 entries
         // would need 2 + 65535 * 12 = 786422 bytes, and the file ends long before. Its place is
         // then read back from the header at 4.
         fixtures::TiffOptions o;
         o.directoryAfterPixels = true;
         Bytes f = Grey(4, 4, o);
         Put16(f, testenv::Get32(f, 4), 65535);
         return f;
       },
       Expect::NoBitmap},
      {"TIFF RGB cut short", Tiff,
       [] { return Truncated(fixtures::Tiff(50, 50, 3, Bytes(7500, 200)), 3000); }, Expect::NoBitmap},
      {"MM, 10 bytes", Tiff, [] { return Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0}; }, Expect::Bitmap},
      {"JPEG 32767 x 32767 in a small file", Jpeg, [] { return PillowJpeg(32767, 32767); }, Expect::NoBitmap},
      {"progressive JPEG 32767 x 32767 in a small file", Jpeg,
       [] { return PillowJpeg(32767, 32767, ", progressive=True"); }, Expect::NoBitmap},
      {"JPEG 8000 x 8000 in a small file", Jpeg, [] { return PillowJpeg(8000, 8000); }, Expect::NoBitmap},
      {"progressive JPEG 1024 x 1024, 1000 scans", Jpeg,
       [] { return PillowJpeg(1024, 1024, ", progressive=True", 1000); }, Expect::NoBitmap},
      {"progressive JPEG 16 x 16, 100 scans", Jpeg, [] { return PillowJpeg(16, 16, ", progressive=True", 100); },
       Expect::Bitmap},
      {"LZW TIFF 32767 x 32767 in a small file", Tiff,
       [] { return PillowTiff("RGB", "tiff_lzw", 32767, 32767); }, Expect::NoBitmap},
      {"Deflate TIFF 32767 x 32767 in a small file", Tiff,
       [] { return PillowTiff("RGB", "tiff_adobe_deflate", 32767, 32767); }, Expect::NoBitmap},
      {"PackBits TIFF 3000 x 3000 in a small file", Tiff,
       [] { return PillowTiff("RGB", "packbits", 3000, 3000); }, Expect::NoBitmap},
      {"JPEG TIFF 32767 x 32767 in a small file", Tiff,
       [] { return PillowTiff("RGB", "jpeg", 32767, 32767); }, Expect::NoBitmap},
      {"Group 4 TIFF 32767 x 32767 in a small file", Tiff,
       [] { return PillowTiff("1", "group4", 32767, 32767); },
       Expect::NoBitmap},
      {"LZW TIFF cut in its strip", Tiff,
       [] { Bytes f = PillowTiff("RGB", "tiff_lzw"); return Truncated(f, f.size() / 2); },
       Expect::NoBitmap},
      {"LZW TIFF, strip garbled", Tiff,
       [] {
         // The first 16 bytes, which include the file header, are left alone, and every seventh
         // byte from there to the middle is changed. Garbled LZW codes may stop the decoder or
         // give wrong colours, so either outcome is accepted.
         Bytes f = PillowTiff("RGB", "tiff_lzw");
         for (size_t i = 16; i < f.size() / 2; i += 7) f[i] ^= 0x5A;
         return f;
       },
       Expect::Either},
      {"MM, cut in a row", Tiff, [] { Bytes f(6408 + 1000, 3); f[0] = f[1] = 'M'; return f; }, Expect::Bitmap},
      {"PNG signature only", Png, [] { return pngfixtures::Signature; }, Expect::NoBitmap},
      {"PNG cut in its header", Png, [] { return Truncated(pngfixtures::RgbPng(4, 4), 20); }, Expect::NoBitmap},
      {"PNG cut in its pixels", Png,
       [] { Bytes f = pngfixtures::RgbPng(40, 40); return Truncated(f, f.size() - 16); }, Expect::NoBitmap},
      {"PNG without pixels", Png,
       [] {
         // A PNG that is well formed up to its end but has no IDAT chunk between header and IEND.
         Bytes f = pngfixtures::Signature;
         for (const Bytes& part : {pngfixtures::HeaderChunk({4, 4}), pngfixtures::Chunk("IEND", {})})
           f.insert(f.end(), part.begin(), part.end());
         return f;
       },
       Expect::NoBitmap},
      {"PNG 32767 x 32767 in a small file", Png,
       [] { return pngfixtures::Png({32767, 32767}, pngfixtures::PlainRows({4, 4}, 3, 0)); }, Expect::NoBitmap},
      {"PNG palette 30000 x 30000 in 1 KB", Png,
       [] {
         // Colour type 3 at 8 bits needs a filter byte and 30000 indices for every row, so the
         // 1000 bytes of row data do not fill even the first of the 30000 rows.
         const pngfixtures::Header h{30000, 30000, 8, 3};
         return pngfixtures::Png(h, Bytes(1000, 0), pngfixtures::Chunk("PLTE", Bytes(6, 0)));
       },
       Expect::NoBitmap},
      {"PNG 8000 x 8000 whose rows stop after the first, padded by a 400 KB chunk", Png,
       [] {
         // Deflate gives at most about 1032 bytes for each byte, so the 8000 rows of 24001 bytes,
         // 192 MB, could come from some 186 KB. The 400000 bytes of padding lift the file above
         // that, and its size alone no longer shows that rows are missing. The chunk's small first
         // letter marks it as one that a decoder may pass over.
         const pngfixtures::Header h{8000, 8000};
         return pngfixtures::Png(h, pngfixtures::PlainRows({8000, 1}, 3, 9), pngfixtures::Chunk("zzPD", Bytes(400000, 1)));
       },
       Expect::NoBitmap},
      {"PNG 32768 x 1", Png, [] { return pngfixtures::RgbPng(32768, 1); }, Expect::NoBitmap},
      {"PNG 32767 x 1", Png, [] { return pngfixtures::RgbPng(32767, 1); }, Expect::Bitmap},
      {"PNG grey 1 x 32767", Png,
       [] {
         // Grey has one sample a pel, so each row is a filter byte and one pel. The height is the
         // greatest side that the cases here expect to load.
         const pngfixtures::Header h{1, 32767, 8, 0};
         return pngfixtures::Png(h, pngfixtures::PlainRows(h, 1, 77));
       },
       Expect::Bitmap},
      {"PNG width 0", Png, [] { return pngfixtures::Png({0, 4}, pngfixtures::PlainRows({1, 4}, 3, 0)); },
       Expect::NoBitmap},
      {"PNG width 2^31", Png, [] { return pngfixtures::Png({0x80000000u, 1}, pngfixtures::PlainRows({4, 1}, 3, 0)); },
       Expect::NoBitmap},
      {"PNG bit depth 3", Png,
       [] { return pngfixtures::Png({4, 4, 3, 0}, pngfixtures::PlainRows({4, 4, 4, 0}, 1, 0)); }, Expect::NoBitmap},
      {"PNG colour type 5", Png,
       [] { return pngfixtures::Png({4, 4, 8, 5}, pngfixtures::PlainRows({4, 4}, 3, 0)); }, Expect::NoBitmap},
      {"PNG header CRC wrong", Png, [] { Bytes f = pngfixtures::RgbPng(4, 4); f[29] ^= 1; return f; },
       Expect::NoBitmap},
      {"PNG palette without PLTE", Png,
       [] {
         // Colour type 3 cannot be shown without a palette, and no PLTE is passed to Png here.
         const pngfixtures::Header h{4, 4, 8, 3};
         return pngfixtures::Png(h, pngfixtures::PlainRows(h, 1, 0));
       },
       Expect::NoBitmap},
      {"PNG palette indices past a 2-entry PLTE", Png,
       [] {
         // Six bytes of PLTE are two colours, so only the indices 0 and 1 have an entry and every
         // pel, at 200, points past them.
         const pngfixtures::Header h{4, 4, 8, 3};
         return pngfixtures::Png(h, pngfixtures::PlainRows(h, 1, 200), pngfixtures::Chunk("PLTE", Bytes(6, 90)));
       },
       Expect::Either},
      {"PNG tRNS longer than its PLTE", Png,
       [] {
         // The tRNS has 200 alpha values for two colours. It must come after PLTE and before the
         // pixels, hence the joining in this order; the pels' index 1 is itself within the
         // palette.
         const pngfixtures::Header h{4, 4, 8, 3};
         Bytes before = pngfixtures::Chunk("PLTE", Bytes(6, 90));
         const Bytes trns = pngfixtures::Chunk("tRNS", Bytes(200, 128));
         before.insert(before.end(), trns.begin(), trns.end());
         return pngfixtures::Png(h, pngfixtures::PlainRows(h, 1, 1), before);
       },
       Expect::Either},
      {"PNG rows shorter than its header", Png,
       [] { return pngfixtures::Png({40, 40}, pngfixtures::PlainRows({40, 20}, 3, 5)); }, Expect::NoBitmap},
      {"PNG interlaced, rows of a plain picture half its height", Png,
       [] { return pngfixtures::Png({40, 40, 8, 2, 1}, pngfixtures::PlainRows({40, 20}, 3, 5)); }, Expect::NoBitmap},
      {"PNG stream corrupt", Png,
       [] {
         // The first two bytes, the zlib header, are kept so that the stream starts as a valid one
         // and fails only while its data are decoded. PngOfData takes data already compressed,
         // where Png takes the rows.
         Bytes data = pngfixtures::Compress(pngfixtures::PlainRows({40, 40}, 3, 5));
         for (size_t i = 2; i < data.size(); i += 3) data[i] ^= 0x5A;
         return pngfixtures::PngOfData({40, 40}, data);
       },
       Expect::NoBitmap},
      {"GIF signature only", Gif, [] { return Bytes{'G', 'I', 'F', '8', '9', 'a'}; }, Expect::NoBitmap},
      {"GIF 1 x 1", Gif, [] { return giffixtures::Gif(giffixtures::Screen(1, 1), {}, giffixtures::OnePixel(1)); },
       Expect::Bitmap},
      {"GIF interlaced 1 x 1", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(1, 1), {0, 0, 1, 1, 0x40}, giffixtures::OnePixel(1)); },
       Expect::Bitmap},
      {"GIF screen 0 x 0", Gif, [] { return giffixtures::Gif(giffixtures::Screen(0, 0), {}, giffixtures::OnePixel(0)); },
       Expect::NoBitmap},
      {"GIF screen 32768 x 1", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(32768, 1), {}, giffixtures::OnePixel(0)); }, Expect::NoBitmap},
      {"GIF screen 65535 x 65535", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(65535, 65535), {}, giffixtures::OnePixel(0)); },
       Expect::NoBitmap},
      {"GIF without a frame", Gif,
       [] { Bytes f = giffixtures::Screen(4, 4); f.push_back(';'); return f; }, Expect::NoBitmap},
      {"GIF cut in its frame's data", Gif,
       [] { return Truncated(giffixtures::Gif(giffixtures::Screen(1, 1), {}, giffixtures::OnePixel(0)), 31); },
       Expect::NoBitmap},
      {"GIF without a colour table", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(1, 1, 0), {}, giffixtures::OnePixel(0)); }, Expect::NoBitmap},
      {"GIF index past its 2-entry table", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(1, 1), {}, giffixtures::OnePixel(3)); }, Expect::Either},
      {"GIF frame 30000 x 30000 past a 4 x 4 screen, one pixel of data", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(4, 4), {2, 2, 30000, 30000}, giffixtures::OnePixel(1)); },
       Expect::NoBitmap},
      {"GIF frame 65535 x 65535 at 65535, 65535", Gif,
       [] {
         // Left plus width is 131070, more than 16 bits hold, and so is top plus height. No part
         // of the frame touches the 4 x 4 screen.
         return giffixtures::Gif(giffixtures::Screen(4, 4), {65535, 65535, 65535, 65535}, giffixtures::OnePixel(1));
       },
       Expect::NoBitmap},
      {"GIF code size 12", Gif,
       [] { return giffixtures::Gif(giffixtures::Screen(1, 1), {}, {12, 2, 0x44, 0x01, 0}); }, Expect::Either},
      {"GIF extension without its end", Gif,
       [] {
         // The graphic control block has its size, 4, and its four bytes, but the 0 that should
         // close it is missing and the file ends there.
         Bytes f = giffixtures::Screen(1, 1);
         giffixtures::Append(f, {'!', 0xF9, 4, 1, 0, 0, 0});
         return f;
       },
       Expect::NoBitmap},
      {"WebP RIFF header only", WebP, [] { return Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}; },
       Expect::NoBitmap},
      {"WebP lossless", WebP, [] { return webpfixtures::PillowWebP("lossless=True"); }, Expect::Bitmap},
      {"WebP lossy, cut in its frame", WebP,
       [] { Bytes f = webpfixtures::PillowWebP("quality=90"); return Truncated(f, f.size() / 2); }, Expect::NoBitmap},
      {"WebP lossless, cut in its frame", WebP,
       [] { Bytes f = webpfixtures::PillowWebP("lossless=True", "RGBA"); return Truncated(f, f.size() / 2); },
       Expect::NoBitmap},
      {"WebP lossless claiming 16384 x 16384", WebP,
       [] { return webpfixtures::WithLosslessSize(webpfixtures::PillowWebP("lossless=True"), 16384, 16384); },
       Expect::NoBitmap},
      {"WebP lossy claiming 16383 x 16383", WebP,
       [] { return webpfixtures::WithLossySize(webpfixtures::PillowWebP("quality=50"), 16383, 16383); },
       Expect::NoBitmap},
      {"WebP canvas 16777216 x 1 around a 16 x 16 frame", WebP,
       [] { return webpfixtures::WithCanvas(webpfixtures::PillowWebP("quality=50"), 16777216, 1); },
       Expect::NoBitmap},
      {"WebP canvas 32767 x 32767 around a 16 x 16 frame", WebP,
       [] { return webpfixtures::WithCanvas(webpfixtures::PillowWebP("quality=50"), 32767, 32767); },
       Expect::NoBitmap},
      {"WebP animation flag on a still frame", WebP,
       [] { return webpfixtures::WithCanvas(webpfixtures::PillowWebP("lossless=True"), 16, 16, 0x02); },
       Expect::NoBitmap},
      {"WebP animation, cut after its first frame's header", WebP,
       [] {
         // The second frame makes Pillow write an animation. The RIFF header (12 bytes), VP8X
         // (18), ANIM (14) and the first frame's own header (8 + 16) come to 68, so 80 bytes leave
         // only the beginning of that frame's picture chunk.
         Bytes f = webpfixtures::PillowWebP("save_all=True, append_images=[image.rotate(90)], lossless=True");
         return Truncated(f, 80);
       },
       Expect::NoBitmap},
      {"WebP RIFF size past the end of the file", WebP,
       [] { return WithU32(webpfixtures::PillowWebP("quality=50"), 4, 0x7FFFFFF0); }, Expect::Either},
      {"PNG zTXt claiming 1.5 GB", Png,
       [] {
         // The length 5E 00 00 00 is 1577058304 bytes. The chunk is written by hand because its
         // length must not match its three bytes of content; read by that length, it swallows the
         // pixel chunks behind it.
         Bytes text = {0x5E, 0, 0, 0, 'z', 'T', 'X', 't', 'k', 0, 0};
         return pngfixtures::Png({4, 4}, pngfixtures::PlainRows({4, 4}, 3, 1), text);
       },
       Expect::NoBitmap},
      {"PNG with text, gamma and a colour profile", Png,
       [] {
         // None of these chunks is needed to show the pels. The iCCP is 50 zero bytes and so no
         // usable profile, and the picture has to load all the same.
         Bytes before = pngfixtures::Chunk("gAMA", {0, 0, 0xB1, 0x8F});
         for (const Bytes& chunk : {pngfixtures::Chunk("tEXt", Bytes(100, 'a')), pngfixtures::Chunk("iCCP", Bytes(50, 0))})
           before.insert(before.end(), chunk.begin(), chunk.end());
         return pngfixtures::Png({4, 4}, pngfixtures::PlainRows({4, 4}, 3, 1), before);
       },
       Expect::Bitmap},
      {"PNG 16-bit RGBA", Png,
       [] {
         // Four samples of two bytes are 8 bytes a pel, 40 a row besides the filter byte. The
         // alpha is 0xC0C0, so the pels are partly transparent and not just opaque colours in 16
         // bits.
         const pngfixtures::Header h{5, 3, 16, 6};
         return pngfixtures::Png(h, pngfixtures::PlainRows(h, 4, 0xC0));
       },
       Expect::Bitmap},
  };
  // Each case gets a directory of its own, so no file of an earlier case can be loaded by mistake.
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::TempDir dir;
    // The name has no say in the format, as the kind is passed to Load beside it: a PNG, GIF or
    // WebP case is written as h.bmp too.
    const auto path = dir.path() / (c.kind == Tiff ? "h.tif" : "h.bmp");
    testenv::WriteFile(path, c.make());
    const readtest::BitmapResult b = readtest::Load(path, c.kind);
    // A bitmap of 0 is the loader's answer for a refused file.
    if (c.expect == Expect::NoBitmap) {
      EXPECT_EQ(b.bitmap, 0u);
    } else if (c.expect == Expect::Bitmap) {
      EXPECT_NE(b.bitmap, 0u);
    }
  }
}

// A short palette read through the loader: the rows are intact and the
// pixels of the two real colours come out as their dither patterns.
TEST(HostileFiles, ShortPaletteKeepsItsPixels) {
  // The options make the palette 2 entries long in an 8-bit file, which would otherwise have 256,
  // so the rows start right after those two colours.
  testenv::TempDir dir;
  testenv::WindowsBmpOptions options;
  options.paletteEntries = 2;
  const std::vector<Rgb> palette = {{255, 255, 255}, {0, 0, 0}};
  // A chequerboard of the two indices: any shift of the rows by a few bytes, as from a palette
  // taken to be longer, would show in the comparison below.
  const Bytes rows = testenv::PackRows(8, 40, 30, [](int x, int y) { return (x + y) % 2; });
  testenv::WriteFile(dir.path() / "s.bmp", testenv::WindowsBmp(8, 40, 30, palette, rows, options));
  const readtest::BitmapResult b = readtest::Load(dir.path() / "s.bmp", Bmp);
  // Fatal on purpose, as the loop below reads the pels of this bitmap.
  ASSERT_NE(b.bitmap, 0u);
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i) {
      // Index 0 is white and has the table's pattern 2047; index 1 is black and has pattern 0. A
      // pattern is two rows of 8 pels, repeated across the picture. For i = 9 and j = 3 the sum is
      // even, so the pel is white and is compared with byte 1 * 8 + 1 = 9.
      const BYTE* pattern = DitherTable[(i + j) % 2 ? 0 : 2047];
      // ASSERT stops at the first wrong pel, as a shifted picture would otherwise report up to
      // 1200 of them.
      ASSERT_EQ(b.Pel8(i, j), pattern[(j % 2) * 8 + i % 8]) << i << "," << j;
    }
}

// A file of 4 GiB or more (sparse here) is refused from its header alone,
// whatever the header says.
TEST(HostileFiles, FilesOf4GiBAreRefused) {
  testenv::TempDir dir;
  const auto path = dir.path() / "big.bmp";
  // The file is a correct 8 x 8 picture before it is lengthened, so nothing but its size can be
  // the cause of the refusal.
  testenv::WriteFile(path, Os2Eight(8, 8));
  // The 1 is widened before the shift, as a 32-bit value cannot be shifted by 32. Lengthening
  // leaves the header and pels at the front as they were.
  std::filesystem::resize_file(path, (uintmax_t{1} << 32) + 100);
  EXPECT_EQ(readtest::Load(path, Bmp).bitmap, 0u);
}

// Small files declaring huge pictures, in each form that once cost seconds
// and gigabytes (before: one load on the code before these rules, CPU time
// and peak memory of the process). Each is loaded from its file and from
// memory (as the clipboard's intake reads) in a child process, whose peak
// memory above what it started with must stay within the rule: a picture
// refused takes under 64 MB; a picture shown at most its 8-bit block, its
// bitmap, the file and 64 MB besides; nothing more than 1 GiB.
struct CostlyCase {
  const char* file;  // written by costly_fixtures.py
  PictureKind kind;
  // The size the file declares. The test uses it for the memory a shown picture may take and for
  // choosing which loads to leave out under the sanitizer.
  uint32_t width;
  uint32_t height;
  // True if both loads must give a bitmap, provided the machine can afford the picture.
  bool shown;
  // The rule and the earlier figures are only printed beside the new ones; no check reads them.
  const char* rule;
  const char* before;
};

// Sent through a pipe as raw bytes, which works because it holds plain numbers only and both ends
// are the same program after a fork. Keep pointers and strings out of it. In the first two fields
// 0 is no bitmap and -1 is no measurement.
struct CostMeasured {
  int fromFile;    // 1: a bitmap
  int fromMemory;
  // One peak for both loads together, less what the child held at its start.
  long peakKilobytes;
  double fileSeconds;
  double memorySeconds;
};

// VmHWM is the highest memory a process has ever held and does not fall when memory is freed, so
// in one process a large case would hide all that follow. A child for each case starts anew, and a
// crash in a load ends that child and not the test.
CostMeasured MeasureInChild(const std::filesystem::path& path, PictureKind kind) {
  int pipeEnds[2];
  // These values stay if no pipe or child can be had. They match neither outcome, so the caller's
  // checks fail instead of passing on nothing.
  CostMeasured measured{-1, -1, -1, 0, 0};
  if (pipe(pipeEnds) != 0) return measured;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Taken before the first load, so that the memory the child shares with or inherits from the
    // test is not counted.
    const long start = testenv::StatusKilobytes("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    // The child fills in its own copy of measured; the parent's stays as it was until the bytes
    // arrive.
    measured.fromFile = readtest::Load(path, kind).bitmap != 0;
    const auto t1 = std::chrono::steady_clock::now();
    measured.fromMemory = readtest::LoadFromMemory(path, kind).bitmap != 0;
    const auto t2 = std::chrono::steady_clock::now();
    measured.peakKilobytes = testenv::StatusKilobytes("VmHWM") - start;
    measured.fileSeconds = std::chrono::duration<double>(t1 - t0).count();
    measured.memorySeconds = std::chrono::duration<double>(t2 - t1).count();
    // The few bytes fit into the pipe's buffer, so the child does not wait for the parent to read.
    const bool written = write(pipeEnds[1], &measured, sizeof measured) == sizeof measured;
    // Returning instead would carry on the parent's loop in a second process. _exit also leaves
    // out the exit handlers and the output still buffered from the parent, which would be printed
    // twice.
    _exit(written ? 0 : 1);
  }
  // Must come before the read: while the parent holds a writing end of its own, a child that dies
  // without writing would leave the read waiting for ever.
  close(pipeEnds[1]);
  // fork gives -1 if it fails; there is then nothing to read or to wait for.
  if (child > 0) {
    // The read waits until the child has written or has ended. A child that crashed gives 0 bytes,
    // and the result is set back to the -1 values.
    if (read(pipeEnds[0], &measured, sizeof measured) != sizeof measured) measured = CostMeasured{-1, -1, -1, 0, 0};
    int status = 0;
    // Collects the ended child, so that none is left as a zombie while the remaining cases run.
    waitpid(child, &status, 0);
  }
  close(pipeEnds[0]);
  return measured;
}

TEST(HostileFiles, CostsStayWithinTheirRules) {
  // The refused rows pair with shown ones of the same kind where possible, so a rule that became
  // too strict fails as well as one too loose. For zstd-4000.tif, 4000 x 4000 x 3 is 48 MB, and
  // 674 bytes at 32768 each give only 22 MB.
  const CostlyCase cases[] = {
      {"palette1-32767.png", Png, 32767, 32767, false, "refused before decoding: its 1 GB picture block cannot be had",
       "4.5 s, 3.15 GB"},
      {"palette1-23000.png", Png, 23000, 23000, true, "indices read into the picture block, 1 byte a pel", "5.1 s, 2.07 GB"},
      {"palette1-8000.png", Png, 8000, 8000, true, "indices read into the picture block, 1 byte a pel", "0.60 s, 256 MB"},
      {"rgb-6000x4000.png", Png, 6000, 4000, true, "72 MB of colour rows decoded twice instead of held", "0.24 s, 100 MB"},
      {"lzw-32767.gif", Gif, 32767, 32767, false, "refused before decoding: its 1 GB picture block cannot be had",
       "8.9 s, 3.15 GB"},
      {"lzw-8000.gif", Gif, 8000, 8000, true, "indices read into the picture block, 1 byte a pel", "0.60 s, 256 MB"},
      {"zstd-32767.tif", Tiff, 32767, 32767, false, "refused before decoding: its 1 GB picture block cannot be had",
       "3.3 s, 3.16 GB"},
      {"lzma-32767.tif", Tiff, 32767, 32767, false, "refused before decoding: its 1 GB picture block cannot be had",
       "8.9 s, 3.16 GB"},
      {"zstd-4000.tif", Tiff, 4000, 4000, false, "ZSTD gives at most 32768 bytes a byte: 674 bytes hold no 48 MB", "0.08 s, 70 MB"},
      {"zstd-6000x4000.tif", Tiff, 6000, 4000, true, "a row at a time, decoded twice instead of held", "0.12 s, 101 MB"},
      {"group4-23000.tif", Tiff, 23000, 23000, true, "a row at a time into the picture block", "2.5 s, 2.59 GB"},
      {"group4-12000.tif", Tiff, 12000, 12000, true, "a row at a time into the picture block", "0.36 s, 709 MB"},
      {"arithmetic-cmyk-32767.jpg", Jpeg, 32767, 32767, false, "arithmetic coding: at least 1/16 bit a block",
       "6.1 s, 3.15 GB"},
      {"arithmetic-23000.jpg", Jpeg, 23000, 23000, false, "arithmetic coding: at least 1/16 bit a block", "10.2 s, 2.08 GB"},
      {"arithmetic-progressive-23000.jpg", Jpeg, 23000, 23000, false, "arithmetic coding: at least 1/16 bit a block",
       "12.6 s, 3.63 GB"},
      {"animation-23000.webp", WebP, 23000, 23000, true, "first frame on a black canvas, no canvas of the library",
       "6.7 GB"},
      {"animation-8000.webp", WebP, 8000, 8000, true, "first frame on a black canvas, no canvas of the library", "0.69 s, 819 MB"},
      {"lossless-16383.webp", WebP, 16383, 16383, false, "lossless: beyond 16 MP at most 128 pels a byte", "1.7 s, 1.05 GB"},
      {"lossless-4000.webp", WebP, 4000, 4000, true, "lossless: up to 16 MP whatever its size", "0.08 s, 69 MB"},
  };
  // All files are written here in one run of Python and shared by the cases; the directory must
  // outlive the loop.
  testenv::TempDir dir;
  // The one-line program drops its own argv[0], so the fixture script sees its path and the output
  // directory as if it had been started directly. Without the files no case means anything, hence
  // the ASSERT.
  ASSERT_EQ(fixtures::RunPython("import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n",
                                {PM_COSTLY_FIXTURES, dir.path().string()}),
            0);
  for (const CostlyCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = dir.path() / c.file;
    // The 1 rounds up, so a file of a few hundred bytes counts as 1 kB and not 0.
    const uint64_t fileKilobytes = std::filesystem::file_size(path) / 1024 + 1;
    // The sanitizer's shadow memory and slow code make the largest loads
    // take minutes and tell nothing of the figures.
    if (testenv::AddressSanitizer && c.shown && uint64_t{c.width} * c.height > 100000000) continue;
    const CostMeasured m = MeasureInChild(path, c.kind);
    // Printed before the checks, so the figures are there for a failing case too.
    std::printf("%-34s before %-16s now %6.2f s file, %6.2f s memory, %7ld kB peak: %s\n", c.file, c.before,
                m.fileSeconds, m.memorySeconds, m.peakKilobytes, c.rule);
    // A machine short of memory refuses the largest pictures as it should.
    if (!c.shown || AffordPicture(c.width, c.height, 0)) {
      // A case that must be refused is checked on every machine; one that must be shown only where
      // AffordPicture agrees. The -1 of a failed measurement matches neither 1 nor 0.
      EXPECT_EQ(m.fromFile, c.shown ? 1 : 0);
      EXPECT_EQ(m.fromMemory, c.shown ? 1 : 0);
    }
    // The sanitizer's own memory is part of the peak, so the limits below would not measure the
    // loader.
    if (testenv::AddressSanitizer) continue;
    // Rows are padded to a multiple of 4 bytes, and the 2 stands for the 8-bit block and the
    // bitmap. For 8000 x 8000 that is 2 * 64000000 / 1024 = 125000 kB; a refused picture is
    // allowed nothing here.
    const uint64_t pictureKilobytes = c.shown ? (2 * uint64_t{(c.width + 3) / 4 * 4} * c.height) / 1024 : 0;
    // The cast turns a peak of -1 into a huge number, so a child that never reported fails here,
    // even where the outcome was not checked.
    EXPECT_LE(uint64_t(m.peakKilobytes), pictureKilobytes + fileKilobytes + 64 * 1024);
    // This is the tighter limit only for the largest pictures shown: 23000 x 23000 has 1033203 kB
    // for its two blocks and with the 65536 kB besides would be let past 1048576 kB by the check
    // above.
    EXPECT_LE(m.peakKilobytes, 1024L * 1024);
  }
}

}  // namespace
