// libFuzzer target: each input is written to a file whose extension picks
// the reader (the kind in PM_FUZZ_KIND, one of format_kinds' words) and
// loaded through LoadPictureBitmap, as the viewer loads a picture it was
// pointed at.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <webp/decode.h>

#include "display/memory_ps.h"
#include "platform/win.h"
#include "readers/reader.h"

namespace {

std::string kind;
std::string inputDirectory;
std::string inputPath;
HAB anchorBlock = 0;

// Inputs that declare pictures larger than this in a few bytes are often
// valid and take seconds to read; they only slow the search, so they are
// passed over.
constexpr unsigned long LargestPicture = 1UL << 22;

// A JPEG frame header may declare up to 32767 x 32767 pixels in a file of a
// few hundred bytes, which the reader then decodes in full.
bool DeclaresLargeJpegFrame(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 9 <= size; ++i) {
    const uint8_t marker = data[i + 1];
    const bool frame = data[i] == 0xFF && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                       marker != 0xC8 && marker != 0xCC;
    if (!frame) continue;
    const unsigned long height = (data[i + 5] << 8) | data[i + 6];
    const unsigned long width = (data[i + 7] << 8) | data[i + 8];
    if (width * height > LargestPicture) return true;
  }
  return false;
}

// A GIF's logical screen, which the first frame is drawn on, may be 32767 x
// 32767 in a file of 30 bytes: a mostly black picture.
bool DeclaresLargeGifScreen(const uint8_t* data, size_t size) {
  if (size < 10) return false;
  const unsigned long width = data[6] | (data[7] << 8);
  const unsigned long height = data[8] | (data[9] << 8);
  return width * height > LargestPicture;
}

// A lossless WebP of one colour holds 16383 x 16383 pixels in a few dozen
// bytes.
bool DeclaresLargeWebP(const uint8_t* data, size_t size) {
  int width = 0;
  int height = 0;
  return WebPGetInfo(data, size, &width, &height) &&
         static_cast<unsigned long>(width) * static_cast<unsigned long>(height) > LargestPicture;
}

void RemoveInputFile() {
  std::remove(inputPath.c_str());
  rmdir(inputDirectory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* chosen = std::getenv("PM_FUZZ_KIND");
  if (chosen == nullptr || *chosen == '\0' || std::strchr(chosen, '/') != nullptr) {
    std::fprintf(stderr, "PM_FUZZ_KIND must name a picture kind (format_kinds lists them)\n");
    std::exit(1);
  }
  kind = chosen;
  setenv("PM_DISPLAY", "null", 1);
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/pmfuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  inputDirectory = pattern;
  inputPath = inputDirectory + "/input." + kind;
  std::atexit(RemoveInputFile);
  anchorBlock = WinInitialize(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (kind == "jpg" && DeclaresLargeJpegFrame(data, size)) return -1;
  if (kind == "gif" && DeclaresLargeGifScreen(data, size)) return -1;
  if (kind == "webp" && DeclaresLargeWebP(data, size)) return -1;
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  SetPictureKind(ChoosePictureKind(inputPath.c_str()));
  const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, inputPath.c_str());
  if (bitmap != 0) ReleaseBitmap(bitmap);
  return 0;
}
