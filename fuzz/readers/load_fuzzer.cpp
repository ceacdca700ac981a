// libFuzzer target: each input is written to a file whose extension picks
// the reader (PM_FUZZ_EXTENSION) and loaded through LoadPictureBitmap, as the
// viewer loads a picture it was pointed at.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/memory_ps.h"
#include "platform/win.h"
#include "readers/reader.h"

namespace {

std::string inputDirectory;
std::string inputPath;
HAB anchorBlock = 0;

void RemoveInputFile() {
  std::remove(inputPath.c_str());
  rmdir(inputDirectory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PM_DISPLAY", "null", 1);
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/pmfuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  inputDirectory = pattern;
  inputPath = inputDirectory + "/input." PM_FUZZ_EXTENSION;
  std::atexit(RemoveInputFile);
  anchorBlock = WinInitialize(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  SetPictureKind(ChoosePictureKind(inputPath.c_str()));
  const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, inputPath.c_str());
  if (bitmap != 0) ReleaseBitmap(bitmap);
  return 0;
}
