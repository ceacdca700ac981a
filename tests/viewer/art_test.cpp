// The viewer's built-in pictures are drawn in the standard palette: the
// start picture carries it whole, and every pel of the others is a
// standard colour, so the screen shows each pel as stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/palette.h"
#include "test_env.h"

namespace {

unsigned U16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

bool IsStandard(const unsigned char* bgr) {
  for (const auto& entry : StandardPalette)
    if (entry[0] == bgr[0] && entry[1] == bgr[1] && entry[2] == bgr[2]) return true;
  return false;
}

TEST(ViewerArt, BuiltInPicturesUseOnlyStandardColours) {
  struct Case {
    const char* file;
    unsigned bits;
  } cases[] = {{"start.bmp", 8}, {"portrait.bmp", 4}, {"error.bmp", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<unsigned char> b = testenv::ReadFile(std::string(VIEWER_ART_DIR) + "/" + c.file);
    ASSERT_GT(b.size(), 26u);
    ASSERT_EQ(U16(b, 24), c.bits);
    const unsigned width = U16(b, 18), height = U16(b, 20);
    const size_t stride = ((width * c.bits + 31) / 32) * 4;
    const size_t offset = b[10] | (b[11] << 8);
    ASSERT_EQ(b.size(), offset + stride * height);
    for (unsigned y = 0; y < height; ++y) {
      for (unsigned x = 0; x < width; ++x) {
        const unsigned char byte = b[offset + y * stride + x * c.bits / 8];
        const unsigned index = c.bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 15);
        ASSERT_TRUE(IsStandard(&b[26 + 3 * index])) << "pel " << x << ", " << y << " index " << index;
      }
    }
  }
  const std::vector<unsigned char> start = testenv::ReadFile(std::string(VIEWER_ART_DIR) + "/start.bmp");
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(start[26 + 3 * i + k], StandardPalette[i][k]) << "entry " << i;
  }
}

}  // namespace
