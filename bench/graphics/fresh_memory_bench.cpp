// Times the first use of large fresh memory, the part of a picture load that
// does not depend on the picture's format: a 12 MB file read whole into a new
// huge block, a new 12-megapixel 8-bit bitmap given its bits, and both in a
// row. The floor is the same file read once through a 64 KB buffer. Prints
// the median milliseconds of each and its ratio to the floor.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display/huge.h"
#include "display/memory_ps.h"
#include "platform/gpi.h"

namespace {

constexpr LONG kWidth = 4000;
constexpr LONG kHeight = 3000;
constexpr size_t kFileBytes = size_t{12} << 20;

// Each run in a new child process, so that every run meets memory the
// process has never used, as the first load of a program does.
double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    pid_t child = fork();
    if (child == 0) {
      auto start = std::chrono::steady_clock::now();
      work();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (write(pipeFds[1], &ms, sizeof ms) != sizeof ms) _exit(1);
      _exit(0);
    }
    double ms = 0;
    if (read(pipeFds[0], &ms, sizeof ms) != sizeof ms) std::abort();
    close(pipeFds[0]);
    close(pipeFds[1]);
    waitpid(child, nullptr, 0);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void ReadThroughBuffer(const std::string& path) {
  std::vector<char> buffer(0x10000);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (read(fd, buffer.data(), buffer.size()) > 0) {
  }
  close(fd);
}

void ReadIntoBlock(const std::string& path) {
  HFILE file;
  BYTE* start;
  ULONG size;
  if (OpenForRead(const_cast<PSZ>(path.c_str()), &file) != 0) std::abort();
  if (ReadWholeFile(file, &start, 0, &size) == 0) std::abort();
  CloseFile(file);
  FreeHuge();
}

void FillNewBitmap(const std::vector<BYTE>& rows) {
  HDC dc = 0;
  HPS ps = 0;
  if (!OpenMemoryPS(&dc, &ps)) std::abort();
  BITMAPINFOHEADER header{12, USHORT(kWidth), USHORT(kHeight), 1, 8};
  HBITMAP bm = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bm);
  if (GpiSetBitmapBits(ps, 0, kHeight, const_cast<PBYTE>(rows.data()), nullptr) != kHeight) std::abort();
  CloseMemoryPS(bm, ps, dc);
}

}  // namespace

int main() {
  char dir[] = "/tmp/fresh_memory_bench.XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  std::string path = std::string(dir) + "/picture.bin";
  std::vector<BYTE> rows(kFileBytes);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = BYTE(i * 2654435761u >> 24);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(rows.data(), 1, rows.size(), f);
  std::fclose(f);

  const int runs = 21;
  double floor = MedianMs(runs, [&] { ReadThroughBuffer(path); });
  double read = MedianMs(runs, [&] { ReadIntoBlock(path); });
  double fill = MedianMs(runs, [&] { FillNewBitmap(rows); });
  double both = MedianMs(runs, [&] {
    ReadIntoBlock(path);
    FillNewBitmap(rows);
  });
  std::printf("read through a 64 KB buffer (floor)   %7.2f ms\n", floor);
  std::printf("ReadWholeFile into a new block        %7.2f ms  %5.1f x floor\n", read, read / floor);
  std::printf("new 12 MP 8-bit bitmap given its bits %7.2f ms  %5.1f x floor\n", fill, fill / floor);
  std::printf("both                                  %7.2f ms  %5.1f x floor\n", both, both / floor);
  unlink(path.c_str());
  rmdir(dir);
  return 0;
}
