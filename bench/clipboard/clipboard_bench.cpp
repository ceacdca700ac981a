// The clipboard's costs, measured in this process (run.py sets the display
// and the store and prints the figures):
//   clipboard_bench copy FILE RUNS     the load, and the copy to the
//                                      clipboard after it (CopyBitmap and
//                                      WinSetClipbrdData, as the viewer's)
//   clipboard_bench pasteable FILE RUNS
//                                      on X: from the copy request (the
//                                      viewer's first: the clipboard not
//                                      yet opened in the process) to its
//                                      return, when another program can
//                                      paste the picture
//   clipboard_bench offer FILE TYPE RUNS
//                                      on X, the peer of pasteable: from the
//                                      start of `xclip -i` of FILE as TYPE
//                                      until the server names it the owner
//   clipboard_bench export FILE RUNS   on X: from the copy to `xclip -o` of
//                                      image/png done
//   clipboard_bench import FILE TYPE RUNS
//                                      on X: from `xclip -i` of FILE as TYPE
//                                      to the bitmap taken from the clipboard
// Each prints medians in milliseconds, one "name value" a line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "display/memory_ps.h"
#include "platform/platform.h"
#include "readers/clipboard_intake.h"
#include "readers/reader.h"

// After the layer's headers: Xlib's macros would clash.
#include <X11/Xlib.h>

namespace {

HAB hab = 0;

HBITMAP Load(std::string path) {
  SetPictureKind(ChoosePictureKind(path.data()));
  return LoadPictureBitmap(hab, path.data());
}

// The viewer's clipboard copy; *stored receives the milliseconds of the
// hand-over alone (after CopyBitmap).
void CopyToClipboard(HBITMAP picture, double* stored = nullptr) {
  WinOpenClipbrd(hab);
  const HBITMAP copy = CopyBitmap(hab, picture);
  ForgetBitmap(copy);
  const bench::Clock::time_point start = bench::Clock::now();
  WinSetClipbrdData(hab, copy, CF_BITMAP, CFI_HANDLE);
  if (stored) *stored = bench::Milliseconds(start);
  WinCloseClipbrd(hab);
}

int Copy(const char* file, int runs) {
  std::vector<double> load, copy, store;
  for (int i = 0; i < runs; ++i) {
    bench::Clock::time_point start = bench::Clock::now();
    const HBITMAP picture = Load(file);
    load.push_back(bench::Milliseconds(start));
    if (!picture) return 1;
    start = bench::Clock::now();
    double stored = 0;
    CopyToClipboard(picture, &stored);
    copy.push_back(bench::Milliseconds(start));
    store.push_back(stored);
    ReleaseBitmap(picture);
  }
  std::printf("load %.3f\ncopy %.3f\nstore %.3f\n", bench::Median(load), bench::Median(copy), bench::Median(store));
  return 0;
}

// Times runs copies of the file's picture, each from the copy request to
// the end of timed (true: done), then runs after; prints the median as name.
int TimeCopies(const char* file, int runs, const char* name, const std::function<bool()>& timed,
               const std::function<bool()>& after) {
  const HBITMAP picture = Load(file);
  if (!picture) return 1;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const bench::Clock::time_point start = bench::Clock::now();
    CopyToClipboard(picture);
    if (!timed()) return 1;
    times.push_back(bench::Milliseconds(start));
    if (!after()) return 1;
  }
  std::printf("%s %.3f\n", name, bench::Median(times));
  return 0;
}

bool Nothing() { return true; }

// The next copy is a first one again: the layer starts afresh.
bool StartAfresh() {
  WinTerminate(hab);
  hab = WinInitialize(0);
  return hab != 0;
}

bool PastePng() { return std::system("xclip -o -selection clipboard -t image/png > /dev/null") == 0; }

// An xclip offering a file: its process and what it says.
struct Offering {
  pid_t pid = -1;
  FILE* said = nullptr;
};

// Starts xclip offering the file; returns once it owns the selection (it
// has said so, and the server names it the owner).
Offering Offer(Display* probe, const char* file, const char* type) {
  Offering offering;
  int said[2];
  if (pipe(said) != 0) return offering;
  const Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
  const Window before = XGetSelectionOwner(probe, clipboard);
  offering.pid = fork();
  if (offering.pid == 0) {
    dup2(said[1], 1);
    dup2(said[1], 2);
    execlp("xclip", "xclip", "-i", "-verbose", "-selection", "clipboard", "-t", type, file, nullptr);
    _exit(127);
  }
  close(said[1]);
  offering.said = fdopen(said[0], "r");
  char line[256];
  while (offering.pid > 0 && offering.said && fgets(line, sizeof line, offering.said)) {
    if (!std::strstr(line, "Waiting for selection requests")) continue;
    Window owner = None;
    while ((owner = XGetSelectionOwner(probe, clipboard)) == None || owner == before) usleep(1000);
    return offering;
  }
  return offering;
}

void EndOffer(Offering& offering) {
  if (offering.pid > 0) {
    kill(offering.pid, SIGTERM);
    waitpid(offering.pid, nullptr, 0);
  }
  if (offering.said) fclose(offering.said);
}

// Times runs offers of the file by xclip, each from its start until the
// server names it the owner, and with takeIn until the clipboard gave its
// bitmap; prints the median as name.
int TimeOffers(const char* file, const char* type, int runs, const char* name, bool takeIn) {
  Display* probe = XOpenDisplay(nullptr);
  if (!probe) return 1;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const bench::Clock::time_point start = bench::Clock::now();
    Offering offer = Offer(probe, file, type);
    if (offer.pid <= 0) return 1;
    HBITMAP taken = 0;
    if (takeIn) {
      WinOpenClipbrd(hab);
      taken = WinQueryClipbrdData(hab, CF_BITMAP);
      WinCloseClipbrd(hab);
    }
    times.push_back(bench::Milliseconds(start));
    EndOffer(offer);
    if (takeIn && !taken) return 1;
  }
  XCloseDisplay(probe);
  std::printf("%s %.3f\n", name, bench::Median(times));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  hab = WinInitialize(0);
  if (!hab) return 1;
  InstallClipboardDecoder();
  const std::string mode = argv[1];
  int result = 2;
  if (mode == "copy") result = Copy(argv[2], std::atoi(argv[3]));
  if (mode == "pasteable") result = TimeCopies(argv[2], std::atoi(argv[3]), "pasteable", Nothing, StartAfresh);
  if (mode == "export") result = TimeCopies(argv[2], std::atoi(argv[3]), "export", PastePng, Nothing);
  if (mode == "offer" && argc >= 5) result = TimeOffers(argv[2], argv[3], std::atoi(argv[4]), "offer", false);
  if (mode == "import" && argc >= 5) result = TimeOffers(argv[2], argv[3], std::atoi(argv[4]), "import", true);
  WinTerminate(hab);
  return result;
}
