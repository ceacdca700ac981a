// The command line's picture is read while the window starts: the first
// paint shows the bitmap a load of the file makes at that paint, pel for
// pel. Once the read is done the file is overwritten in place, so a paint
// that took the read shows the first picture and one that read the file
// itself the second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_maker.h"
#include "display/memory_ps.h"
#include "gradient_pictures.h"
#include "obtain_picture.h"
#include "readers/read_ahead.h"
#include "readers/reader.h"
#include "test_env.h"
#include "thread_names.h"
#include "viewer_harness.h"
#include "viewer_state.h"

namespace viewertest {
namespace {

namespace fs = std::filesystem;

struct Loaded {
  USHORT width = 0, height = 0;
  std::vector<BYTE> rows;
  USHORT scaled = 0;
  ULONG ownWidth = 0, ownHeight = 0;
};

Loaded PelsOf(HBITMAP bitmap) {
  Loaded loaded;
  if (bitmap == 0) return loaded;
  testenv::BitmapContents contents = testenv::ReadBitmap(LibraryAnchorBlock, bitmap, 8);
  loaded.width = contents.header.cx;
  loaded.height = contents.header.cy;
  loaded.rows = std::move(contents.rows);
  return loaded;
}

// The file loaded as the first paint loads it, into a bitmap of its own.
Loaded LoadAsThePaintDoes(const fs::path& file) {
  const POINTL bound = PictureFileBound();
  SetJpegShownBound(static_cast<ULONG>(bound.x), static_cast<ULONG>(bound.y));
  const std::string name = file.string();
  SetPictureKind(ChoosePictureKind(name.c_str()));
  const HBITMAP bitmap = LoadPictureBitmap(ViewerState.anchorBlock, name.c_str());
  Loaded loaded = PelsOf(bitmap);
  loaded.scaled = LastJpegScaled(&loaded.ownWidth, &loaded.ownHeight);
  SetJpegShownBound(0, 0);
  if (bitmap != 0) ReleaseBitmap(bitmap);
  return loaded;
}

void ExpectSame(const Loaded& got, const Loaded& want) {
  ASSERT_NE(0, want.width);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_TRUE(got.rows == want.rows) << "the pels differ";
  EXPECT_EQ(got.scaled, want.scaled);
  if (want.scaled) {
    EXPECT_EQ(got.ownWidth, want.ownWidth);
    EXPECT_EQ(got.ownHeight, want.ownHeight);
  }
}

struct Case {
  const char* label;
  const char* file;  // its extension says the format
  int width, height;
  bool taken;  // the first paint takes the read
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

// On the 640 x 480 screen, 1400 x 1040 is decoded at 4 / 8 and 300 x 200 at
// its own size; BMP files are read straight into their bitmap by the paint.
const Case Cases[] = {
    {"ScaledJpeg", "photo.jpg", 1400, 1040, true},
    {"Jpeg", "photo.jpg", 300, 200, true},
    {"Bmp", "photo.bmp", 300, 200, false},
};

class ViewerReadAhead : public ViewerTest, public testing::WithParamInterface<Case> {
 protected:
  void Write(const fs::path& file, const Case& c, int shift) {
    const std::string extension = file.extension().string();
    const testenv::ProgramResult made =
        testenv::WriteGradientPicture(file, c.width, c.height, shift, extension == ".jpg" ? "JPEG" : "BMP");
    ASSERT_EQ(0, made.status) << made.output;
  }
};

TEST_P(ViewerReadAhead, TheFirstPaintShowsTheFileAsRead) {
  const Case& c = GetParam();
  const fs::path file = work_ / c.file;
  const fs::path first = work_ / ("first" + file.extension().string());
  const fs::path second = work_ / ("second" + file.extension().string());
  Write(first, c, 0);
  Write(second, c, 100);
  fs::copy_file(first, file);
  ASSERT_TRUE(Start({c.file}));
  ASSERT_TRUE(testenv::WaitUntilNoThreadNamed(ReadAheadThreadName));
  testenv::WriteFile(file, testenv::ReadFile(second));  // the same file, new bytes
  Paint();
  ASSERT_NE(0u, ViewerState.picture);
  EXPECT_EQ(c.file, TextOf(ViewerState.frame));
  Loaded shown = PelsOf(ViewerState.picture);
  shown.scaled = ViewerState.scaledPicture != 0 ? 1 : 0;
  shown.ownWidth = ViewerState.ownWidth;
  shown.ownHeight = ViewerState.ownHeight;
  ExpectSame(shown, LoadAsThePaintDoes(c.taken ? first : second));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerReadAhead, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// The clipboard-only mode reads the picture at its own size, ahead too.
TEST_F(ViewerTest, TheClipboardOnlyModesPictureIsTheWholeFile) {
  const testenv::ProgramResult made = testenv::WriteGradientPicture(work_ / "photo.jpg", 1400, 1040, 0, "JPEG");
  ASSERT_EQ(0, made.status) << made.output;
  ASSERT_TRUE(Start({"?photo.jpg"}));
  ASSERT_NE(0u, ViewerState.picture);
  EXPECT_EQ(0u, ViewerState.scaledPicture);
  ExpectSame(PelsOf(ViewerState.picture), LoadAsThePaintDoes(work_ / "photo.jpg"));
}

// A file that does not load shows the error picture at the first paint, and
// a missing one's message comes with that paint, not at the start.
TEST_F(ViewerTest, AFileThatDoesNotLoadFailsAtTheFirstPaint) {
  const testenv::ProgramResult made = testenv::WriteGradientPicture(work_ / "broken.jpg", 300, 200, 0, "JPEG");
  ASSERT_EQ(0, made.status) << made.output;
  testenv::Bytes bytes = testenv::ReadFile(work_ / "broken.jpg");
  bytes.resize(100);
  testenv::WriteFile(work_ / "broken.jpg", bytes);
  for (const std::string name : {"broken.jpg", "missing.jpg"}) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start({name}));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    Paint();
    EXPECT_EQ(name == "missing.jpg" ? "can't open " + name + "\n" : "", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0u, ViewerState.picture);
    EXPECT_EQ("ERROR", TextOf(ViewerState.frame));
  }
}

}  // namespace
}  // namespace viewertest
