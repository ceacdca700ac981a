// A fitted JPEG picture's first paint comes from a smaller decode: what it
// shows keeps to that decode block by block and is as close to the
// photograph as the whole picture's paint; a copy made right after it is
// the whole picture, pel for pel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "bitmap_maker.h"
#include "clipboard_copy.h"
#include "display/memory_ps.h"
#include "block_means.h"
#include "program_runner.h"
#include "readers/reader.h"
#include "full_picture.h"
#include "graphics/screen.h"
#include "platform/standard_palette.h"
#include "viewer_harness.h"
#include "viewer_state.h"

namespace viewertest {
namespace {

constexpr LONG kButtons = 28;
// 1400 x 1040 fitted into 632 x 424 (a 640 x 480 screen): 570 x 424, a
// shrink by 2.45, so the first paint decodes at 4 / 8, 700 x 520.
constexpr int kWidth = 1400, kHeight = 1040;
constexpr LONG kDrawWidth = 570, kDrawHeight = 424;

// 8-bit rows, bottom row first, each padded to 4 bytes.
struct Pels {
  LONG width = 0, height = 0;
  std::vector<BYTE> rows;
  size_t Stride() const { return (static_cast<size_t>(width) + 3) / 4 * 4; }
  BYTE At(LONG x, LONG y) const { return rows[static_cast<size_t>(y) * Stride() + static_cast<size_t>(x)]; }
};

// The 8-bit pels of a bitmap.
Pels BitmapPels(HBITMAP bitmap) {
  Pels pels;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 0, 0, 0, 0};
  if (bitmap == 0 || !GpiQueryBitmapParameters(bitmap, &header)) return pels;
  testenv::BitmapContents contents = testenv::ReadBitmap(LibraryAnchorBlock, bitmap, 8);
  EXPECT_EQ(contents.header.cy, header.cy) << "the bitmap's rows could not be read";
  pels.width = contents.header.cx;
  pels.height = contents.header.cy;
  pels.rows = std::move(contents.rows);
  return pels;
}

// The picture file loaded at its own size, as a copy of it must be.
Pels WholeBitmap(const std::string& name) {
  SetPictureKind(ChoosePictureKind(name.c_str()));
  const HBITMAP whole = LoadPictureBitmap(ViewerState.anchorBlock, name.c_str());
  const Pels pels = BitmapPels(whole);
  if (whole != 0) ReleaseBitmap(whole);
  return pels;
}

using testenv::MeanColour;

MeanColour Standard(BYTE index) {
  const RGB rgb = StandardColour(index);
  return MeanColour{double(rgb.bRed), double(rgb.bGreen), double(rgb.bBlue)};
}

// A picture box-filtered to the drawn size.
std::vector<MeanColour> BoxFiltered(const Pels& pels) {
  return testenv::BoxFiltered(
      pels.width, pels.height, [&](LONG x, LONG y) { return Standard(pels.At(x, y)); }, kDrawWidth, kDrawHeight);
}

// What the screen shows of the picture, drawn at the client's lower left
// above the button row.
std::vector<MeanColour> ShownPicture() {
  SWP client{};
  WinQueryWindowPos(ViewerState.client, &client);
  SWP frame{};
  WinQueryWindowPos(ViewerState.frame, &frame);
  std::vector<MeanColour> out;
  for (LONG y = 0; y < kDrawHeight; ++y)
    for (LONG x = 0; x < kDrawWidth; ++x) {
      const LONG sx = frame.x + client.x + x, sy = frame.y + client.y + kButtons + y;
      out.push_back(Standard(gfx::ScreenPels()[sy * gfx::ScreenWidth() + sx]));
    }
  return out;
}

testenv::BlockErrors Blocks(const std::vector<MeanColour>& got, const std::vector<MeanColour>& want) {
  return testenv::CompareBlocks(got, want, kDrawWidth, kDrawHeight);
}

// The pels of an 8-bit BMP file (OS/2 1.x core header).
Pels FilePels(const std::vector<unsigned char>& file) {
  Pels pels;
  if (file.size() < 26) return pels;
  auto u16 = [&](size_t at) { return static_cast<LONG>(file[at] | file[at + 1] << 8); };
  const size_t offset = static_cast<size_t>(u16(10)) | static_cast<size_t>(u16(12)) << 16;
  pels.width = u16(18);
  pels.height = u16(20);
  const size_t bytes = pels.Stride() * static_cast<size_t>(pels.height);
  if (offset + bytes > file.size()) return Pels{};
  pels.rows.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                   file.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
  return pels;
}

class ViewerScaledDecode : public ViewerTest {
 protected:
  ViewerScaledDecode() : metrics_("PM_METRICS", "640x480:4:20") {
    // A photograph's kind of picture: smooth colour ramps, a bright disc
    // and fine noise, compressed by Pillow's libjpeg.
    const std::string script =
        "import sys, random\n"
        "from PIL import Image, ImageDraw\n"
        "w, h = int(sys.argv[2]), int(sys.argv[3])\n"
        "im = Image.merge('RGB', (Image.linear_gradient('L').resize((w, h)),\n"
        "    Image.radial_gradient('L').resize((w, h)), Image.linear_gradient('L').rotate(90).resize((w, h))))\n"
        "ImageDraw.Draw(im).ellipse((w // 3, h // 4, w // 2, h // 2), fill=(255, 240, 235))\n"
        "im = Image.blend(im, Image.effect_noise((w, h), 30).convert('RGB'), 0.15)\n"
        "im.save(sys.argv[1], 'JPEG', quality=90)\n"
        "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[1][:-4] + '.ppm')\n";
    const testenv::ProgramResult made = testenv::RunProgram(
        {"/usr/bin/python3", "-c", script, (work_ / "photo.jpg").string(), std::to_string(kWidth),
         std::to_string(kHeight)});
    EXPECT_EQ(0, made.status) << made.output;
  }

  // The photograph as libjpeg (Pillow's) decodes it in true colour,
  // box-filtered to the drawn size.
  std::vector<MeanColour> Photograph() const {
    const std::vector<unsigned char> file = testenv::ReadFile(work_ / "photo.ppm");
    const std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    if (file.size() != head.size() + 3 * size_t{kWidth} * kHeight) return {};
    return testenv::BoxFiltered(
        kWidth, kHeight,
        [&](LONG x, LONG y) {  // the file's rows from the top
          const unsigned char* p = file.data() + head.size() + 3 * (static_cast<size_t>(kHeight - 1 - y) * kWidth + x);
          return MeanColour{double(p[0]), double(p[1]), double(p[2])};
        },
        kDrawWidth, kDrawHeight);
  }

  testenv::ScopedEnv metrics_;
};

TEST_F(ViewerScaledDecode, FirstPaintKeepsToTheBlockRuleAndToThePhotograph) {
  ASSERT_TRUE(Start({"photo.jpg"}));
  Paint();
  ASSERT_NE(0u, ViewerState.scaledPicture);  // the first paint drew the smaller decode
  EXPECT_EQ(kWidth, ViewerState.pictureInfo.cx);
  EXPECT_EQ(kHeight, ViewerState.pictureInfo.cy);
  const Pels scaled = BitmapPels(ViewerState.picture);
  EXPECT_EQ(kWidth / 2, scaled.width);
  EXPECT_EQ(kHeight / 2, scaled.height);
  const std::vector<MeanColour> first = ShownPicture();
  TakeFullPicture();
  ASSERT_EQ(0u, ViewerState.scaledPicture);
  const Pels whole = BitmapPels(ViewerState.picture);
  WinInvalidateRect(ViewerState.client, nullptr, FALSE);
  Paint();
  const std::vector<MeanColour> repainted = ShownPicture();

  // Each paint keeps to the bitmap it is drawn from, block by block.
  EXPECT_LE(Blocks(first, BoxFiltered(scaled)).worst, 6.0);
  EXPECT_LE(Blocks(repainted, BoxFiltered(whole)).worst, 6.0);
  // And the smaller decode's paint is as close to the photograph, decoded
  // in true colour, as the whole picture's, within a level.
  const std::vector<MeanColour> photograph = Photograph();
  ASSERT_FALSE(photograph.empty());
  EXPECT_LE(Blocks(first, photograph).mean, Blocks(repainted, photograph).mean + 1.0);
}

TEST_F(ViewerScaledDecode, ACopyRightAfterTheFirstPaintIsTheWholePicture) {
  ASSERT_TRUE(Start({"photo.jpg"}));
  Paint();
  ASSERT_NE(0u, ViewerState.scaledPicture);
  CopyPictureToClipboard();
  EXPECT_EQ(0u, ViewerState.scaledPicture);
  const Pels copied = FilePels(testenv::ReadFile(ClipboardFile()));
  const Pels whole = WholeBitmap((work_ / "photo.jpg").string());
  EXPECT_EQ(kWidth, copied.width);
  EXPECT_EQ(kHeight, copied.height);
  EXPECT_TRUE(copied.rows == whole.rows);
}

// The idle tick reads the whole picture beside the window: the tick that
// starts the read leaves the smaller decode shown and returns to the
// messages (a close is taken meanwhile); a later tick makes the whole
// picture the one a load at its own size makes, pel for pel.
TEST_F(ViewerScaledDecode, TheIdleWholeDecodeRunsBesideTheWindow) {
  ASSERT_TRUE(Start({"photo.jpg"}));
  Paint();
  const HBITMAP scaled = ViewerState.scaledPicture;
  ASSERT_NE(0u, scaled);
  FullPictureTick();
  EXPECT_EQ(scaled, ViewerState.picture);
  for (int i = 0; i < 3000 && ViewerState.scaledPicture != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FullPictureTick();
  }
  ASSERT_EQ(0u, ViewerState.scaledPicture) << "the whole picture never came";
  EXPECT_TRUE(BitmapPels(ViewerState.picture).rows == WholeBitmap((work_ / "photo.jpg").string()).rows);
}

TEST_F(ViewerScaledDecode, AWholePictureThatCannotBeReadIsNeitherCopiedNorTriedAgain) {
  ASSERT_TRUE(Start({"photo.jpg"}));
  Paint();
  ASSERT_NE(0u, ViewerState.scaledPicture);
  std::filesystem::rename(work_ / "photo.jpg", work_ / "aside.jpg");  // gone before its whole decode
  const HBITMAP scaled = ViewerState.picture;
  CopyPictureToClipboard();
  EXPECT_EQ(0u, ViewerState.clipboardCopy);
  EXPECT_FALSE(std::filesystem::exists(ClipboardFile()));
  EXPECT_EQ(1, ViewerState.wholeFailed);
  // The smaller decode stays shown, and the file, back again, is not read
  // again for this picture (as every paint of the own-size view would).
  std::filesystem::rename(work_ / "aside.jpg", work_ / "photo.jpg");
  TakeFullPicture();
  EXPECT_EQ(scaled, ViewerState.picture);
  EXPECT_EQ(1, ViewerState.wholeFailed);
}

}  // namespace
}  // namespace viewertest
