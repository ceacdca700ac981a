// A picture read ahead: the file opened here, read by its format's stream
// entry on a worker thread, and handed to the first load of that file. The
// worker touches only what a read touches (the reader's own state, the
// current huge block, the shared stream buffer, its own thread's shown
// bound); loads wait for it before they touch any of that, and the window's
// thread never does otherwise. Only the bound passes while it runs, under
// BoundLock.
#include "readers/read_ahead.h"

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "display/huge.h"
#include "jpeg_read_stop.h"
#include "jpeg_shown_size.h"
#include "picture_read_ahead.h"
#include "picture_stream.h"
#include "platform/kernel.h"
#include "platform/stream.h"
#include "readers/picture_formats.h"

namespace {

constexpr size_t HostPathSize = 4096;
// The smallest picture area a read counts on while its bound is not known:
// a JPEG picture this would not shrink by 2, no larger area would either.
// The viewer's smallest screens give more.
constexpr ULONG LeastAreaWidth = 640, LeastAreaHeight = 480;

enum BoundState : USHORT { BoundAwaited, BoundGiven, ReadAbandoned };

struct ReadAheadRecord {
  USHORT started;  // a worker runs or has run and is not yet joined
  pthread_t worker;
  // What the worker reads: set before it starts, then left to it.
  PictureKind kind;
  PictureStreamReader reader;
  FILE* stream;
  int64_t fileSize;
  dev_t device;  // the file opened, to know it again by any name
  ino_t inode;
  // The bound, given while the worker runs (under BoundLock).
  BoundState boundState;
  ULONG givenWidth, givenHeight;
  // What it read: the caller's once it has been joined.
  ReadOutcome outcome;
  BYTE* image;
  USHORT askedBound;             // the read came to its scale
  ULONG usedWidth, usedHeight;   // and decoded for this bound
  USHORT scaled;                 // LastJpegScaled of the read
  ULONG ownWidth, ownHeight;
};
ReadAheadRecord ReadAhead;
std::atomic<USHORT> WorkerRunning{0};  // set at the start, cleared by the worker at its end
std::atomic<bool> ReadStopped{false};  // a JPEG read nobody takes stops at once
std::mutex BoundLock;
std::condition_variable BoundChanged;

void ChangeBound(BoundState state, ULONG width, ULONG height) {
  {
    std::lock_guard<std::mutex> lock(BoundLock);
    if (ReadAhead.boundState != BoundAwaited) return;
    ReadAhead.boundState = state;
    ReadAhead.givenWidth = width;
    ReadAhead.givenHeight = height;
  }
  BoundChanged.notify_all();
}

// The worker's bound source: the given bound, or the least area for a
// picture that it would not shrink, or the bound waited for.
USHORT AwaitBound(ULONG width, ULONG height, ULONG* boundWidth, ULONG* boundHeight) {
  std::unique_lock<std::mutex> lock(BoundLock);
  ReadAhead.askedBound = 1;
  if (ReadAhead.boundState == BoundAwaited &&
      JpegScaleEighthsFor(width, height, LeastAreaWidth, LeastAreaHeight) == 8) {
    *boundWidth = LeastAreaWidth;
    *boundHeight = LeastAreaHeight;
    return 1;
  }
  BoundChanged.wait(lock, [] { return ReadAhead.boundState != BoundAwaited; });
  if (ReadAhead.boundState == ReadAbandoned) return 0;
  *boundWidth = ReadAhead.givenWidth;
  *boundHeight = ReadAhead.givenHeight;
  return 1;
}

void* ReadPictureAhead(void*) {
  SetJpegShownBoundSource(AwaitBound);
  SetJpegReadStop(&ReadStopped);
  ReadAhead.image = nullptr;
  ReadAhead.outcome = ReadAhead.reader(ReadAhead.stream, ReadAhead.fileSize, &ReadAhead.image);
  QueryJpegShownBound(&ReadAhead.usedWidth, &ReadAhead.usedHeight);
  ReadAhead.scaled = LastJpegScaled(&ReadAhead.ownWidth, &ReadAhead.ownHeight);
  WorkerRunning.store(0, std::memory_order_release);
  return nullptr;
}

// Waits for the started worker and closes its stream. A worker still
// waiting for its bound is given the one the caller's thread reads for
// (BoundGiven), or abandoned; an abandoned JPEG read in progress stops at
// the decoder's next progress call.
void JoinReadAhead(BoundState end) {
  if (end == ReadAbandoned) ReadStopped.store(true, std::memory_order_relaxed);
  ULONG width = 0, height = 0;
  QueryJpegShownBound(&width, &height);
  ChangeBound(end, width, height);
  pthread_join(ReadAhead.worker, nullptr);
  ReadAhead.started = 0;
  ClosePictureStream(ReadAhead.stream);
  ReadAhead.stream = nullptr;
}

// Whether name names the file the worker read.
bool IsTheFileRead(PSZ name) {
  CHAR host[HostPathSize];
  struct stat file {};
  return PlatformHostPath(name, host, sizeof host) == NO_ERROR && stat(host, &file) == 0 &&
         file.st_dev == ReadAhead.device && file.st_ino == ReadAhead.inode;
}

// Whether the read decoded the picture as one for this thread's shown bound
// would: the bound matters only for the n / 8 scale of a JPEG decode, and
// only once the read came to it.
bool DecodedForThisBound() {
  if (ReadAhead.kind != Jpeg || !ReadAhead.askedBound) return true;
  ULONG width = 0, height = 0;
  QueryJpegShownBound(&width, &height);
  if (width == ReadAhead.usedWidth && height == ReadAhead.usedHeight) return true;
  if (ReadAhead.outcome == Failed) return false;
  ULONG ownWidth = ReadAhead.ownWidth, ownHeight = ReadAhead.ownHeight;
  if (!ReadAhead.scaled) {
    ownWidth = GetU16(ReadAhead.image + BmpWidth);
    ownHeight = GetU16(ReadAhead.image + BmpHeight);
  }
  return JpegScaleEighthsFor(ownWidth, ownHeight, width, height) ==
         JpegScaleEighthsFor(ownWidth, ownHeight, ReadAhead.usedWidth, ReadAhead.usedHeight);
}

}  // namespace

void StartPictureReadAhead(PSZ name) {
  DropPictureReadAhead();
  const PictureKind kind = ChoosePictureKind(name);
  const PictureFormat* format = PictureFormatOfKind(kind);
  if (format == nullptr || format->readIntoBitmap != nullptr) return;
  int64_t fileSize = 0;
  FILE* stream = OpenPictureStream(name, &fileSize);
  if (stream == nullptr) return;
  struct stat file {};
  if (fstat(fileno(stream), &file) != 0) {
    ClosePictureStream(stream);
    return;
  }
  ReadAhead = ReadAheadRecord{};
  ReadAhead.kind = kind;
  ReadAhead.reader = format->readStream;
  ReadAhead.stream = stream;
  ReadAhead.fileSize = fileSize;
  ReadAhead.device = file.st_dev;
  ReadAhead.inode = file.st_ino;
  ReadAhead.boundState = BoundAwaited;
  // A thread that cannot be made leaves the read to the load.
  WorkerRunning.store(1, std::memory_order_relaxed);
  ReadStopped.store(false, std::memory_order_relaxed);
  if (pthread_create(&ReadAhead.worker, nullptr, ReadPictureAhead, nullptr) != 0) {
    WorkerRunning.store(0, std::memory_order_relaxed);
    ClosePictureStream(stream);
    ReadAhead.stream = nullptr;
    return;
  }
  // Named so that tools (and tests) can tell the worker from other threads.
  pthread_setname_np(ReadAhead.worker, ReadAheadThreadName);
  ReadAhead.started = 1;
}

void SetPictureReadAheadBound(ULONG width, ULONG height) {
  if (ReadAhead.started) ChangeBound(BoundGiven, width, height);
}

USHORT PictureReadAheadDone() { return WorkerRunning.load(std::memory_order_acquire) == 0 ? 1 : 0; }

void DropPictureReadAhead() {
  ReadOutcome outcome = Failed;
  BYTE* image = nullptr;
  TakePictureReadAhead(nullptr, Unrecognised, &outcome, &image);
}

USHORT TakePictureReadAhead(PSZ name, PictureKind kind, ReadOutcome* outcome, BYTE** image) {
  if (!ReadAhead.started) return 0;
  // A read of another file, or for nobody, is stopped rather than waited for.
  const bool fileAsked = name != nullptr && kind == ReadAhead.kind && IsTheFileRead(name);
  JoinReadAhead(fileAsked ? BoundGiven : ReadAbandoned);
  if (fileAsked && DecodedForThisBound()) {
    *outcome = ReadAhead.outcome;
    *image = ReadAhead.image;
    if (ReadAhead.scaled) NoteJpegScaled(ReadAhead.ownWidth, ReadAhead.ownHeight);
    return 1;
  }
  // The picture block of a read is the current huge block.
  if (ReadAhead.outcome != Failed) FreeHuge();
  return 0;
}
