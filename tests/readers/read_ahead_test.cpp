// A picture read ahead and the load that takes it: the bitmap is the one the
// load makes reading the file itself, pel for pel. Each case overwrites the
// file in place once the worker has read it: a load that took the read
// ahead shows the first picture, one that read the file itself the second.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gradient_pictures.h"
#include "picture_fixtures.h"
#include "read_helpers.h"
#include "readers/read_ahead.h"
#include "thread_names.h"

namespace {

namespace fs = std::filesystem;
using readtest::BitmapResult;
using readtest::ExpectSameBitmap;

void WritePicture(const fs::path& file, int width, int height, int shift, const std::string& format) {
  const testenv::ProgramResult made = testenv::WriteGradientPicture(file, width, height, shift, format);
  ASSERT_EQ(made.status, 0) << made.output;
}

struct Shown {
  BitmapResult bitmap;
  USHORT scaled = 0;
  ULONG ownWidth = 0, ownHeight = 0;
};

// The viewer's way of loading a file for a shown bound.
Shown LoadForBound(const fs::path& file, ULONG width, ULONG height) {
  SetJpegShownBound(width, height);
  const std::string name = file.string();
  SetPictureKind(ChoosePictureKind(name.c_str()));
  Shown shown;
  shown.bitmap = readtest::TakeBitmap(LoadPictureBitmap(readtest::AnchorBlock(), name.c_str()));
  shown.scaled = LastJpegScaled(&shown.ownWidth, &shown.ownHeight);
  SetJpegShownBound(0, 0);
  return shown;
}

void ExpectSameShown(const Shown& got, const Shown& want) {
  ExpectSameBitmap(got.bitmap, want.bitmap);
  EXPECT_EQ(got.scaled, want.scaled);
  EXPECT_EQ(got.ownWidth, want.ownWidth);
  EXPECT_EQ(got.ownHeight, want.ownHeight);
}

// Starts reading file ahead, as the viewer does with the name it is given.
void StartReadAhead(const fs::path& file) {
  const std::string name = file.string();
  StartPictureReadAhead(name.c_str());
}

constexpr ULONG NoBound = ~ULONG{0};  // the read ahead is given none

struct Case {
  const char* label;
  const char* file;  // its extension says the format
  int width, height;
  ULONG givenWidth, givenHeight;  // the bound given to the read ahead, or NoBound
  ULONG loadWidth, loadHeight;    // the bound the load reads for
  bool taken;                     // the load takes the read ahead
};

// 1400 x 1040 in 632 x 424 decodes at 4 / 8; 300 x 200 at its own size in
// any area of 640 x 480 or more, and smaller below 150 x 100.
const Case Cases[] = {
    {"ScaledJpegAtItsBound", "photo.jpg", 1400, 1040, 632, 424, 632, 424, true},
    {"ScaledJpegAtABoundOfTheSameScale", "photo.jpg", 1400, 1040, 640, 430, 632, 424, true},
    {"ScaledJpegAtABoundOfAnotherScale", "photo.jpg", 1400, 1040, 632, 424, 0, 0, false},
    {"LargeJpegAtItsOwnSize", "photo.jpg", 1400, 1040, 0, 0, 0, 0, true},
    {"SmallJpegBeforeItsBound", "small.jpg", 300, 200, NoBound, NoBound, 632, 424, true},
    {"SmallJpegInAnAreaThatShrinksIt", "small.jpg", 300, 200, NoBound, NoBound, 120, 90, false},
    {"Png", "picture.png", 300, 200, 632, 424, 632, 424, true},
    {"BmpIsReadByTheLoad", "picture.bmp", 300, 200, 632, 424, 632, 424, false},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class ReadAhead : public testing::TestWithParam<Case> {
 protected:
  testenv::TempDir dir_;
};

TEST_P(ReadAhead, GivesTheBitmapOfTheFileAsRead) {
  const Case& c = GetParam();
  const fs::path file = dir_.path() / c.file;
  const std::string extension = file.extension().string();
  const std::string format = extension == ".jpg" ? "JPEG" : extension == ".png" ? "PNG" : "BMP";
  const fs::path first = dir_.path() / ("first" + extension), second = dir_.path() / ("second" + extension);
  WritePicture(first, c.width, c.height, 0, format);
  WritePicture(second, c.width, c.height, 100, format);
  fs::copy_file(first, file);
  const Shown wantFirst = LoadForBound(first, c.loadWidth, c.loadHeight);
  const Shown wantSecond = LoadForBound(second, c.loadWidth, c.loadHeight);

  StartReadAhead(file);
  if (c.givenWidth != NoBound) SetPictureReadAheadBound(c.givenWidth, c.givenHeight);
  ASSERT_TRUE(testenv::WaitUntilNoThreadNamed(ReadAheadThreadName));
  testenv::WriteFile(file, testenv::ReadFile(second));  // the same file, new bytes

  ExpectSameShown(LoadForBound(file, c.loadWidth, c.loadHeight), c.taken ? wantFirst : wantSecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAhead, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

class ReadAheadBound : public testing::Test {
 protected:
  testenv::TempDir dir_;
  const fs::path photo_ = dir_.path() / "photo.jpg";
};

// A large JPEG whose bound never comes: the load gives it its own.
TEST_F(ReadAheadBound, ALoadGivesAWaitingReadItsBound) {
  const fs::path& file = photo_;
  WritePicture(file, 1400, 1040, 0, "JPEG");
  const Shown want = LoadForBound(file, 632, 424);
  StartReadAhead(file);
  ExpectSameShown(LoadForBound(file, 632, 424), want);
}

// Dropped unread: while it waits for its bound, while it decodes (at its
// own size, as the viewer's whole picture is read: the read stops), and
// once it has read. Each leaves no worker and no picture block, and the
// next load reads the file itself.
TEST_F(ReadAheadBound, ADroppedReadEndsAndLeavesNothing) {
  const fs::path& file = photo_;
  WritePicture(file, 3000, 2000, 0, "JPEG");
  const Shown want = LoadForBound(file, 0, 0);
  EXPECT_EQ(PictureReadAheadDone(), 1) << "none was started";
  StartReadAhead(file);
  DropPictureReadAhead();
  StartReadAhead(file);
  SetPictureReadAheadBound(0, 0);
  DropPictureReadAhead();
  EXPECT_EQ(PictureReadAheadDone(), 1);
  EXPECT_FALSE(testenv::ThreadNamed(ReadAheadThreadName));
  EXPECT_EQ(AdvanceHuge(0), nullptr) << "a picture block was left";
  StartReadAhead(file);
  SetPictureReadAheadBound(0, 0);
  ASSERT_TRUE(testenv::WaitUntilNoThreadNamed(ReadAheadThreadName));
  EXPECT_EQ(PictureReadAheadDone(), 1);
  DropPictureReadAhead();
  EXPECT_EQ(AdvanceHuge(0), nullptr) << "a picture block was left";
  ExpectSameShown(LoadForBound(file, 0, 0), want);
}

// A load of something else (another file, bytes in memory) stops the read
// (or waits for it) and drops it; the next load of the file reads it itself.
TEST_F(ReadAheadBound, OtherLoadsDropIt) {
  const fs::path& file = photo_;
  const fs::path other = dir_.path() / "other.jpg";
  WritePicture(file, 300, 200, 0, "JPEG");
  WritePicture(other, 300, 200, 100, "JPEG");
  const Shown want = LoadForBound(other, 0, 0);
  StartReadAhead(file);
  SetPictureReadAheadBound(0, 0);
  ExpectSameShown(LoadForBound(other, 0, 0), want);
  StartReadAhead(file);
  SetPictureReadAheadBound(0, 0);
  ExpectSameBitmap(readtest::LoadFromMemory(other, Jpeg), want.bitmap);
  ASSERT_TRUE(testenv::WaitUntilNoThreadNamed(ReadAheadThreadName));
  testenv::WriteFile(file, testenv::ReadFile(other));
  ExpectSameShown(LoadForBound(file, 0, 0), want);
}

// Files that do not load fail as the load alone fails, with its message at
// the load, not at the start of the read.
TEST_F(ReadAheadBound, FilesThatDoNotLoadFailAtTheLoad) {
  const fs::path broken = dir_.path() / "broken.jpg", missing = dir_.path() / "missing.jpg";
  WritePicture(broken, 300, 200, 0, "JPEG");
  testenv::Bytes bytes = testenv::ReadFile(broken);
  bytes.resize(100);
  testenv::WriteFile(broken, bytes);
  for (const fs::path& file : {broken, missing}) {
    const std::string name = file.string();
    testing::internal::CaptureStderr();
    StartReadAhead(file);
    SetPictureReadAheadBound(632, 424);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadForBound(file, 632, 424).bitmap.bitmap, 0u) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), file == missing ? "can't open " + name + "\n" : "");
  }
}

}  // namespace
