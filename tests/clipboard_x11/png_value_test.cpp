// The PNG value the holder serves, judged by Pillow against the BMP file of
// the same bitmap: 8-bit pictures large enough to be deflated in several
// bands side by side, and 24-bit ones, whose rows change their byte order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap_maker.h"
#include "drivers/x11/selection/selection_encodings.h"
#include "graphics/bitmap_io.h"
#include "platform/platform.h"
#include "program_runner.h"

namespace {

// A bitmap of width x height at the depth, its pels a pattern of both
// coordinates.
HBITMAP MakePattern(HAB hab, LONG width, LONG height, USHORT bits) {
  testenv::BitmapContents c;
  c.header = BITMAPINFOHEADER{sizeof c.header, static_cast<USHORT>(width), static_cast<USHORT>(height), 1, bits};
  for (int i = 0; i < 256; ++i)
    c.colours.push_back(RGB{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3)});
  const size_t rowBytes = testenv::RowBytes(width, bits);
  c.rows.assign(rowBytes * height, 0);
  for (LONG y = 0; y < height; ++y)
    for (size_t i = 0; i < static_cast<size_t>(width) * bits / 8; ++i)
      c.rows[y * rowBytes + i] = static_cast<BYTE>((i * 7 + y * 13 + (i * y) / 5) & 0xFF);
  return testenv::MakeBitmap(hab, c);
}

TEST(PngValue, EqualsTheBitmapInEveryDepthAndBandCount) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is missing";
  const HAB hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  testenv::TempDir dir;
  const struct {
    LONG width, height;
    USHORT bits;
  } cases[] = {{37, 23, 8}, {2000, 1500, 8}, {41, 17, 24}, {1300, 900, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
    const HBITMAP hbm = MakePattern(hab, c.width, c.height, c.bits);
    ASSERT_NE(hbm, 0u);
    std::vector<unsigned char> png;
    ASSERT_TRUE(xsel::EncodePng(hbm, &png));
    std::vector<BYTE> bmp;
    ASSERT_TRUE(bmpio::QueryBitmapImage(hab, hbm, 0, &bmp));
    testenv::WriteFile(dir.path() / "value.png", png);
    testenv::WriteFile(dir.path() / "bitmap.bmp", bmp);
    const testenv::ProgramResult judged = testenv::RunProgram(
        {"/usr/bin/python3", JUDGE, "same-pixels", (dir.path() / "value.png").string(), (dir.path() / "bitmap.bmp").string()});
    EXPECT_EQ(judged.status, 0) << judged.output;
    GpiDeleteBitmap(hbm);
  }
  WinTerminate(hab);
}

}  // namespace
