// Measurements for the load benchmark (run.py drives them):
//   load_bench load RUNS FILE [WARMUP]
//                                     loads FILE through LoadPictureBitmap RUNS
//                                     times, and runs its reader alone as
//                                     often: median ms of each, the process's
//                                     peak RSS before (after loading WARMUP,
//                                     a tiny file of the same kind) and after,
//                                     picture size
//   load_bench read RUNS PASSES FILE  reads FILE PASSES times through one
//                                     reused 64 KB buffer: median ms
//   load_bench decode RUNS FILE       decodes the file with its library and
//                                     nothing else (every strip or tile of a
//                                     TIFF with libtiff into one reused
//                                     buffer; a PNG with libpng, a WebP with
//                                     libwebp): median ms
//   load_bench spawn RUNS PROGRAM ARG...
//                                     runs the program RUNS times: median ms
//                                     and its largest peak RSS
// Times are processor time (user and system), which a busy machine disturbs
// far less than elapsed time. Each mode prints one line of key=value pairs.
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <tiffio.h>

#include "bench_timing.h"
#include "display/huge.h"
#include "display/memory_ps.h"
#include "library_decode.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/picture_formats.h"
#include "readers/reader.h"

namespace {

double ProcessMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

using bench::Median;

// A process's own peak resident size, from its status file. (getrusage
// would report the larger peak of the process this one was started from.)
long PeakKilobytes(const char* statusPath = "/proc/self/status") {
  FILE* status = std::fopen(statusPath, "r");
  if (status == nullptr) return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
  std::fclose(status);
  return peak;
}

// The reader LoadPictureBitmap runs for the file, on its own.
double TimeReader(const char* name) {
  BYTE* image = nullptr;
  const double start = ProcessMilliseconds();
  const PictureFormat* format = PictureFormatOfKind(ChoosePictureKind(name));
  const ReadOutcome outcome = format != nullptr ? format->read(name, &image) : Failed;
  const double ms = ProcessMilliseconds() - start;
  if (outcome != Failed) FreeHuge();
  return ms;
}

int Load(int runs, const char* name, const char* warmUp) {
  const HAB anchorBlock = WinInitialize(0);
  if (warmUp != nullptr) {
    SetPictureKind(ChoosePictureKind(warmUp));
    ReleaseBitmap(LoadPictureBitmap(anchorBlock, warmUp));
  }
  const long baseline = PeakKilobytes();
  std::vector<double> times;
  std::vector<double> readerTimes;
  BITMAPINFOHEADER format{};
  format.cbFix = sizeof format;
  for (int run = 0; run < runs; ++run) {
    SetPictureKind(ChoosePictureKind(name));
    const double start = ProcessMilliseconds();
    const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, name);
    times.push_back(ProcessMilliseconds() - start);
    if (bitmap == 0) {
      std::fprintf(stderr, "load_bench: %s did not load\n", name);
      return 1;
    }
    GpiQueryBitmapParameters(bitmap, &format);
    ReleaseBitmap(bitmap);
    readerTimes.push_back(TimeReader(name));
  }
  std::printf("ms=%.3f reader_ms=%.3f baseline_kb=%ld rss_kb=%ld width=%u height=%u\n",
              Median(times), Median(readerTimes), baseline, PeakKilobytes(), format.cx,
              format.cy);
  return 0;
}

int Read(int runs, int passes, const char* name) {
  std::vector<char> buffer(65536);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double start = ProcessMilliseconds();
    for (int pass = 0; pass < passes; ++pass) {
      const int file = open(name, O_RDONLY);
      if (file < 0) {
        std::perror(name);
        return 1;
      }
      while (read(file, buffer.data(), buffer.size()) > 0) {
      }
      close(file);
    }
    times.push_back(ProcessMilliseconds() - start);
  }
  std::printf("ms=%.3f\n", Median(times));
  return 0;
}

// The library's decode alone: every strip or tile of the first directory
// into one buffer, as tiffcp does before it writes. 1 when all decoded.
bool DecodeTiff(const char* name) {
  TIFF* tiff = TIFFOpen(name, "rm");
  if (tiff == nullptr) return false;
  const bool tiled = TIFFIsTiled(tiff);
  const tmsize_t size = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
  const uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  std::vector<unsigned char> buffer(static_cast<size_t>(size));
  bool decoded = true;
  for (uint32_t piece = 0; decoded && piece < pieces; ++piece)
    decoded = (tiled ? TIFFReadEncodedTile(tiff, piece, buffer.data(), size)
                     : TIFFReadEncodedStrip(tiff, piece, buffer.data(), size)) >= 0;
  TIFFClose(tiff);
  return decoded;
}

int Decode(int runs, const char* name) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double start = ProcessMilliseconds();
    const PictureKind kind = ChoosePictureKind(name);
    const bool decoded = kind == Png    ? DecodePngAlone(name)
                         : kind == WebP ? DecodeWebPAlone(name)
                                        : DecodeTiff(name);
    if (!decoded) {
      std::fprintf(stderr, "load_bench: %s did not decode\n", name);
      return 1;
    }
    times.push_back(ProcessMilliseconds() - start);
  }
  std::printf("ms=%.3f\n", Median(times));
  return 0;
}

// The peak resident size of a program run: the child is traced and stopped
// just before it exits, while its memory is still there to be measured.
// (The peak that wait4 reports also counts the parent's, from before exec.)
long TracedPeakKilobytes(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);  // stopped at its exec
  if (!WIFSTOPPED(status) || ptrace(PTRACE_SETOPTIONS, child, 0, PTRACE_O_TRACEEXIT) != 0)
    return -1;
  ptrace(PTRACE_CONT, child, 0, 0);
  for (;;) {
    if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) return -1;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) break;
    ptrace(PTRACE_CONT, child, 0, WSTOPSIG(status));
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(child));
  const long peak = PeakKilobytes(path);
  ptrace(PTRACE_CONT, child, 0, 0);
  return peak;
}

int Spawn(int runs, char** argv) {
  std::vector<double> times;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      execvp(argv[0], argv);
      _exit(127);
    }
    peak = std::max(peak, TracedPeakKilobytes(child));
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    times.push_back(Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime));
    // djpeg ends with 2 after warnings; anything else is a failed run.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2) ||
        peak < 0) {
      std::fprintf(stderr, "load_bench: %s failed or could not be traced\n", argv[0]);
      return 1;
    }
  }
  std::printf("ms=%.3f rss_kb=%ld\n", Median(times), peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 2 ? argv[1] : "";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode == "load" && (argc == 4 || argc == 5) && runs > 0)
    return Load(runs, argv[3], argc == 5 ? argv[4] : nullptr);
  if (mode == "read" && argc == 5 && runs > 0) return Read(runs, std::atoi(argv[3]), argv[4]);
  if (mode == "spawn" && argc >= 4 && runs > 0) return Spawn(runs, argv + 3);
  if (mode == "decode" && argc == 4 && runs > 0) return Decode(runs, argv[3]);
  std::fprintf(stderr,
               "usage: load_bench load RUNS FILE [WARMUP] | read RUNS PASSES FILE | "
               "spawn RUNS PROGRAM ARG... | decode RUNS FILE\n");
  return 2;
}
