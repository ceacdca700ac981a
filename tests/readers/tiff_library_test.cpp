// TIFF files the uncompressed reader fails, read through libtiff: each
// loads exactly as the same picture saved as a plain PNG (colour) or as an
// uncompressed 8-bit grey TIFF (grey), and shows nothing of the library's
// messages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "picture_fixtures.h"
#include "read_helpers.h"

namespace {

namespace fs = std::filesystem;
using testenv::Bytes;

// Writes the picture files of the tests into dir with Pillow and tiffcp:
// colour.png, a plain PNG of a picture of many colours, and TIFF forms of
// it (the uncompressed one, which the own reader takes, loads as the same
// picture saved as a 24-bit BMP, colour.bmp); grey.tif, an uncompressed 8-bit grey picture, and forms of it.
const char* const MakeFiles = R"(
import struct, subprocess, sys
from PIL import Image
d = sys.argv[1] + '/'
size = (61, 45)
red = Image.linear_gradient('L').resize(size)
green = Image.radial_gradient('L').resize(size)
blue = Image.effect_noise(size, 60).convert('L')
colour = Image.merge('RGB', (red, green, blue))
colour.save(d + 'colour.png')
colour.save(d + 'colour.bmp')
colour.save(d + 'colour-lzw.tif', compression='tiff_lzw')
colour.save(d + 'colour-deflate.tif', compression='tiff_adobe_deflate')
colour.save(d + 'colour-packbits.tif', compression='packbits')
colour.save(d + 'colour.tif')
def tiffcp(options, source, target):
    subprocess.run(['tiffcp'] + options + [d + source, d + target], check=True)
tiffcp(['-c', 'lzw:2'], 'colour.tif', 'colour-predictor.tif')
tiffcp(['-t', '-w', '16', '-l', '16', '-c', 'zip'], 'colour.tif', 'colour-tiles.tif')
tiffcp(['-p', 'separate', '-c', 'lzw'], 'colour.tif', 'colour-planes.tif')
tiffcp(['-r', '7', '-c', 'packbits'], 'colour.tif', 'colour-strips.tif')
for codec in ('zstd', 'lzma', 'lerc'):
    tiffcp(['-c', codec], 'colour.tif', 'colour-' + codec + '.tif')
# 16 bits per sample (each 8-bit value v as v * 257), written by hand.
sixteen = b''.join(struct.pack('<3H', r * 257, g * 257, b * 257) for r, g, b in colour.getdata())
entries = [(256, 4, 1, size[0]), (257, 4, 1, size[1]), (258, 3, 3, 8 + 2 + 9 * 12 + 4),
           (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, 8 + 2 + 9 * 12 + 4 + 6), (277, 3, 1, 3),
           (278, 4, 1, size[1]), (279, 4, 1, len(sixteen))]
head = b'II*\0' + struct.pack('<IH', 8, len(entries))
for tag, kind, count, value in entries:
    head += struct.pack('<HHI', tag, kind, count) + struct.pack('<H2x' if kind == 3 and count == 1 else '<I', value)
open(d + 'colour16.tif', 'wb').write(head + struct.pack('<I3H', 0, 16, 16, 16) + sixteen)
tiffcp(['-c', 'lzw'], 'colour16.tif', 'colour16-lzw.tif')
grey = green
grey.save(d + 'grey.tif')
grey.save(d + 'grey-lzw.tif', compression='tiff_lzw')
tiffcp(['-t', '-w', '16', '-l', '16', '-c', 'zip'], 'grey.tif', 'grey-tiles.tif')
sixteen = b''.join(struct.pack('<H', v * 257) for v in grey.getdata())
Image.frombytes('I;16', size, sixteen).save(d + 'grey16.tif', compression='tiff_adobe_deflate')
bilevel = grey.point(lambda v: 255 if v > 128 else 0)
bilevel.save(d + 'bilevel.tif')
bilevel.convert('1').save(d + 'bilevel-g4.tif', compression='group4')
for codec in ('g3', 'g3:2d', 'jbig'):
    tiffcp(['-c', codec], 'bilevel-g4.tif', 'bilevel-' + codec.replace(':', '-') + '.tif')
)";

struct Form {
  const char* file;
  const char* sameAs;  // the file that loads to the same bitmap
};

TEST(TiffLibrary, EveryFormLoadsAsItsPlainPicture) {
  testenv::TempDir dir;
  ASSERT_EQ(fixtures::RunPython(MakeFiles, {dir.path().string()}), 0);
  const Form forms[] = {
      {"colour-lzw.tif", "colour.png"},      {"colour-deflate.tif", "colour.png"},
      {"colour-packbits.tif", "colour.png"}, {"colour-predictor.tif", "colour.png"},
      {"colour-tiles.tif", "colour.png"},    {"colour-planes.tif", "colour.png"},
      {"colour-strips.tif", "colour.png"},   {"colour.tif", "colour.bmp"},
      {"colour16.tif", "colour.png"},        {"colour16-lzw.tif", "colour.png"},
      {"grey-lzw.tif", "grey.tif"},          {"grey-tiles.tif", "grey.tif"},
      {"grey16.tif", "grey.tif"},            {"bilevel-g4.tif", "bilevel.tif"},
      {"colour-zstd.tif", "colour.png"},     {"colour-lzma.tif", "colour.png"},
      {"colour-lerc.tif", "colour.png"},     {"bilevel-g3.tif", "bilevel.tif"},
      {"bilevel-g3-2d.tif", "bilevel.tif"},  {"bilevel-jbig.tif", "bilevel.tif"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.file);
    const fs::path same = dir.path() / f.sameAs;
    const PictureKind kind = ChoosePictureKind(same.string().c_str());
    testing::internal::CaptureStderr();
    const readtest::BitmapResult ours = readtest::Load(dir.path() / f.file, Tiff);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    readtest::ExpectSameBitmap(ours, readtest::Load(same, kind));
  }
}

// Forms that change the colours (JPEG, CMYK inks, a palette) load as
// libtiff's own tool converts them: tiff2rgba's picture, as a plain PNG.
TEST(TiffLibrary, ConvertedFormsLoadAsTheLibrarysToolConvertsThem) {
  testenv::TempDir dir;
  ASSERT_EQ(fixtures::RunPython(R"(
import subprocess, sys
from PIL import Image
d = sys.argv[1] + '/'
size = (50, 38)
red = Image.linear_gradient('L').resize(size)
green = Image.radial_gradient('L').resize(size)
colour = Image.merge('RGB', (red, green, red.rotate(90)))
colour.save(d + 'jpeg.tif', compression='jpeg')
colour.convert('CMYK').save(d + 'cmyk.tif', compression='tiff_lzw')
colour.quantize(40).save(d + 'palette.tif', compression='tiff_lzw')
for name in ('jpeg', 'cmyk', 'palette'):
    subprocess.run(['tiff2rgba', '-c', 'none', d + name + '.tif', d + name + '-rgba.tif'], check=True)
    Image.open(d + name + '-rgba.tif').convert('RGB').save(d + name + '.png')
)",
                                {dir.path().string()}),
            0);
  for (const char* name : {"jpeg", "cmyk", "palette"}) {
    SCOPED_TRACE(name);
    const std::string stem = (dir.path() / name).string();
    readtest::ExpectSameBitmap(readtest::Load(stem + ".tif", Tiff), readtest::Load(stem + ".png", Png));
  }
}

// Only the first picture of a file of several is read.
TEST(TiffLibrary, FirstPageOnly) {
  testenv::TempDir dir;
  ASSERT_EQ(fixtures::RunPython(R"(
import sys
from PIL import Image
d = sys.argv[1] + '/'
first = Image.new('RGB', (20, 10), (200, 30, 30))
first.save(d + 'first.png')
first.save(d + 'pages.tif', compression='tiff_lzw', save_all=True,
           append_images=[Image.new('RGB', (30, 30), (10, 10, 220))])
)",
                                {dir.path().string()}),
            0);
  readtest::ExpectSameBitmap(readtest::Load(dir.path() / "pages.tif", Tiff),
                             readtest::Load(dir.path() / "first.png", Png));
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Files libtiff refuses (cut short, garbled, not TIFF at all past the
// header) fail without a word on the standard error stream and without a
// file left open.
TEST(TiffLibrary, BadFilesFailSilently) {
  testenv::TempDir dir;
  ASSERT_EQ(fixtures::RunPython(R"(
import sys
from PIL import Image
d = sys.argv[1] + '/'
Image.radial_gradient('L').resize((40, 40)).convert('RGB').save(d + 'good.tif', compression='tiff_lzw')
data = open(d + 'good.tif', 'rb').read()
open(d + 'cut.tif', 'wb').write(data[:len(data) // 2])
open(d + 'garbled.tif', 'wb').write(data[:8] + bytes(b ^ 0x33 for b in data[8:]))
open(d + 'header.tif', 'wb').write(b'II*\0' + bytes([8, 0, 0, 0]) + bytes(100))
)",
                                {dir.path().string()}),
            0);
  for (const char* name : {"cut.tif", "garbled.tif", "header.tif"}) {
    SCOPED_TRACE(name);
    const int descriptors = OpenDescriptors();
    testing::internal::CaptureStderr();
    EXPECT_EQ(readtest::Load(dir.path() / name, Tiff).bitmap, 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

// The JBIG decoder sizes its buffers by the bi-level header that starts each
// strip and ends the program when it cannot have them: a header claiming
// more planes, another width or more rows than the TIFF's picture is
// refused before any strip is decoded; the file as written still loads.
TEST(TiffLibrary, JbigStripsThatClaimMoreThanThePictureAreRefused) {
  testenv::TempDir dir;
  ASSERT_EQ(fixtures::RunPython(R"(
import base64, struct, subprocess, sys
from PIL import Image
d = sys.argv[1] + '/'
Image.radial_gradient('L').resize((40, 30)).convert('1').save(d + 'bilevel.tif')
subprocess.run(['tiffcp', '-c', 'jbig', '-r', '30', d + 'bilevel.tif', d + 'good.tif'], check=True)
data = bytearray(open(d + 'good.tif', 'rb').read())
def first_strip(tiff):
    (ifd,) = struct.unpack_from('<I', tiff, 4)
    (count,) = struct.unpack_from('<H', tiff, ifd)
    for i in range(count):
        tag, kind, _, value = struct.unpack_from('<HHII', tiff, ifd + 2 + 12 * i)
        if tag == 273:
            return value & 0xFFFF if kind == 3 else value
strip = first_strip(data)
def reversed_bits(value):  # libtiff stores the JBIG data with each byte's bits turned round
    return bytes(int('{:08b}'.format(v)[::-1], 2) for v in value)
def patched(name, at, value):
    out = bytearray(data)
    out[strip + at:strip + at + len(value)] = reversed_bits(value)
    open(d + name, 'wb').write(out)
patched('planes.tif', 2, bytes([128]))
patched('layers.tif', 1, bytes([3]))
patched('width.tif', 4, struct.pack('>I', 0x00F9FF37))
patched('rows.tif', 8, struct.pack('>I', 0xFFFFFF2F))
# Found by fuzzing: its header claims a plane of 10 million x 4 billion
# pels; the decoder's allocation failed and it ended the program.
open(d + 'claims.tif', 'wb').write(base64.b64decode(
    'SUkqAEQAAAAAAIAAAPn/N////y//AABAEADAOB02U+UL/0DexAA25/9Aufd/AEIF/0BoT1n6/0DFUa7/AD7/QBII/0AJAAABAwABAAAAEwAAAAEBAwABAAAACwAAAAMBAwABAAAAZYcAAAYBAwABAAAAAQAAABEBBAABAAAACAAAABIBAwABAAAAAQAAABYBAwABAAAACwAAABcBBAABAAAAPAAAABwBAwABAAAAAQAAAAAAAAA='))
)",
                                {dir.path().string()}),
            0);
  EXPECT_NE(readtest::Load(dir.path() / "good.tif", Tiff).bitmap, 0u);
  for (const char* name : {"planes.tif", "layers.tif", "width.tif", "rows.tif", "claims.tif"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readtest::Load(dir.path() / name, Tiff).bitmap, 0u);
  }
}

}  // namespace
