// The choice of reader from a name and the first bytes of the file, and the
// table of formats it goes by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "readers/picture_formats.h"
#include "readers/reader.h"

namespace {

using testenv::Bytes;

TEST(ChoosePictureKind, ByLetterThenWholeExtensionThenFirstBytes) {
  testenv::TempDir dir;
  // The case d.jpeg/file is written in this directory; it checks that an extension in a
  // directory's name doesn't count as the file's own.
  std::filesystem::create_directories(dir.path() / "d.jpeg");
  // Contents arrive as C strings and end at the first zero byte, so the four bytes after RIFF in
  // the cases are all non-zero.
  auto file = [&](const std::string& name, const std::string& content) {
    testenv::WriteFile(dir.path() / name, Bytes(content.begin(), content.end()));
    return (dir.path() / name).string();
  };
  // The initialisers write the files, so all of them exist before the first choice is made. The
  // two missing names are built without file(): a file that can't be found gives Bmp, while an
  // empty one gives Unrecognised.
  struct Case {
    std::string name;
    PictureKind kind;
  } cases[] = {
      // The letter after a dot four characters from the end.
      {file("photo.JPG", "xx"), Jpeg},
      {file("x.tga", "BM"), Tiff},
      {file("a.BMP", "II"), Bmp},
      {file("a.b2k", ""), Bmp},
      {file("a.bmx", ""), Bmp},
      {file(".tif", ""), Tiff},
      {file("a.jpe", "BM"), Jpeg},
      {file("IMG_20~1.JPE", "BM"), Jpeg},
      // Longer extensions, matched whole and without regard to case.
      {file("photo.jpeg", "\xFF\xD8\xFF\xE0"), Jpeg},
      {file("photo.JPEG", "xx"), Jpeg},
      {file("a.jfif", "BM"), Jpeg},
      {file("a.JFIF", "BM"), Jpeg},
      {file("scan.tiff", "BM"), Tiff},
      {file("scan.TIFF", "xx"), Tiff},
      // Everything else by the first bytes.
      {file("a.jpegx", "BM"), Bmp},
      {file("a.tiff.dat", "xx"), Unrecognised},
      {file("d.jpeg/file", "xx"), Unrecognised},
      {file("scan.dat", "II*"), Tiff},
      {file("raw.dat", "MM"), Tiff},
      {file("pic.xyz", "BM6"), Bmp},
      {file("jpeg.dat", "\xFF\xD8\xFF\xDB"), Jpeg},
      {file("two.dat", "\xFF\xD8"), Unrecognised},
      {file("one.dat", "B"), Unrecognised},
      {file("empty.dat", ""), Unrecognised},
      {file("gif.dat", "GIF89a"), Gif},
      {file("gif87.dat", "GIF87a"), Gif},
      {file("gif.dat.x", "GIF8"), Unrecognised},
      {file("picture.PNG", "BM"), Png},
      {file("png.dat", "\x89PNG\r\n\x1A\n"), Png},
      {file("png-cut.dat", "\x89PNG\r\n"), Unrecognised},
      {file("animation.Gif", ""), Gif},
      {file("photo.webp", "BM"), WebP},
      {file("PHOTO~1.WEB", "RIFF\x10\x01\x02\x03WEBPVP8 "), WebP},
      {file("wave.dat", "RIFF\x10\x01\x02\x03WAVEfmt "), Unrecognised},
      {(dir.path() / "missing.xyz").string(), Bmp},
      {(dir.path() / "missing").string(), Bmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChoosePictureKind(c.name.c_str()), c.kind);
  }
}

TEST(PictureFormats, ThePictureListTakesFirstPatternsThenTheLongerOnes) {
  std::vector<std::string> patterns;
  // A null pattern ends the list.
  for (USHORT p = 0; const char* pattern = PictureListPattern(p); ++p) patterns.push_back(pattern);
  EXPECT_EQ(patterns, (std::vector<std::string>{"*.bmp", "*.jpg", "*.tif", "*.png", "*.gif", "*.webp", "*.jpeg", "*.tiff"}));
}

// Every row's patterns, extensions and magic bytes lead back to its kind, and
// it names a MIME type and a reader.
TEST(PictureFormats, EveryRowLeadsToItsOwnKind) {
  testenv::TempDir dir;
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    const PictureFormat& format = PictureFormatAt(i);
    SCOPED_TRACE(format.patterns[0]);
    // Comparing addresses also requires kinds to be unique: if two rows shared one, the lookup
    // could return only one of them.
    EXPECT_EQ(PictureFormatOfKind(format.kind), &format);
    EXPECT_NE(format.read, nullptr);
    // This has to stop the test, because the next check builds a std::string from the pointer.
    ASSERT_NE(format.mimeTypes[0], nullptr);
    EXPECT_EQ(std::string(format.mimeTypes[0]).rfind("image/", 0), 0u);
    for (const char* pattern : format.patterns) {
      if (pattern == nullptr) continue;
      // Skipping the asterisk turns "*.jpg" into "any.jpg". The file is never created, so a kind
      // other than Bmp must come from the name.
      const std::string name = (dir.path() / (std::string("any") + (pattern + 1))).string();
      EXPECT_EQ(ChoosePictureKind(name.c_str()), format.kind) << name;
    }
    for (const char* extension : format.extensions) {
      if (extension == nullptr) continue;
      // Extensions are stored without their dot, unlike the patterns.
      const std::string name = (dir.path() / (std::string("any.") + extension)).string();
      EXPECT_EQ(ChoosePictureKind(name.c_str()), format.kind) << name;
    }
    for (const PictureMagic& magic : format.magics) {
      if (magic.bytes == nullptr) continue;
      Bytes content(magic.bytes, magic.bytes + magic.length);
      // A question mark in the magic bytes stands for any value; zero takes its place here, so a
      // reader of the bytes that compared it literally would fail.
      for (auto& byte : content) if (byte == '?') byte = 0;
      testenv::WriteFile(dir.path() / "magic.dat", content);
      EXPECT_EQ(SniffPictureKind((dir.path() / "magic.dat").string().c_str()), format.kind);
    }
  }
  EXPECT_EQ(PictureFormatOfKind(Unrecognised), nullptr);
}

}  // namespace
