// What a picture may cost: pictures the process cannot afford fail before
// their large allocations, and those it can afford load.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "picture_fixtures.h"
#include "process_memory.h"
#include "read_helpers.h"

namespace {

using testenv::AddressSanitizer;
using testenv::StatusKilobytes;

// A flat grey JPEG of width x height from Pillow.
std::filesystem::path GreyJpeg(const std::filesystem::path& dir, int width, int height) {
  const auto path = dir / (std::to_string(width) + ".jpg");
  EXPECT_EQ(fixtures::RunPython("import sys\nfrom PIL import Image\n"
                                "Image.new('L', (int(sys.argv[2]), int(sys.argv[3])), 128)"
                                ".save(sys.argv[1])\n",
                                {path.string(), std::to_string(width), std::to_string(height)}),
            0);
  return path;
}

// Under an address-space limit of 256 MB above what the process holds, a
// picture of 12000 x 12000 (144 MB of picture and as much of bitmap) is
// refused without its memory ever being touched, and one of 6000 x 6000
// (72 MB in all) loads.
TEST(PictureCost, TheAddressSpaceLimitDecides) {
  if (AddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
  testenv::TempDir dir;
  const auto large = GreyJpeg(dir.path(), 12000, 12000);
  const auto fitting = GreyJpeg(dir.path(), 6000, 6000);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlim_t held = static_cast<rlim_t>(StatusKilobytes("VmSize")) * 1024;
    const rlimit limit{held + (rlim_t{256} << 20), held + (rlim_t{256} << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    const long peak = StatusKilobytes("VmHWM");
    if (readtest::Load(large, Jpeg).bitmap != 0) _exit(11);
    if (StatusKilobytes("VmHWM") - peak > 16 * 1024) _exit(12);
    if (readtest::Load(fitting, Jpeg).bitmap == 0) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no limit, 11 the large picture loaded, 12 it took "
                                       "memory, 13 the fitting one did not load";
}

}  // namespace
