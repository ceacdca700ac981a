// libtiff reading from a picture stream.
#include "tiff_stream.h"

#include <algorithm>

#include "picture_cost.h"
#include "picture_stream.h"

namespace {

// libtiff reads the picture through these, from the stream the reader was
// given.
FILE* StreamOf(thandle_t handle) { return static_cast<TiffStream*>(handle)->stream; }
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  return static_cast<tmsize_t>(fread(buffer, 1, static_cast<size_t>(size), StreamOf(handle)));
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  FILE* stream = StreamOf(handle);
  if (offset > static_cast<toff_t>(INT64_MAX) || fseeko(stream, static_cast<off_t>(offset), whence) != 0)
    return static_cast<toff_t>(-1);
  return static_cast<toff_t>(ftello(stream));
}
int CloseProc(thandle_t) { return 0; }  // the stream stays its owner's
toff_t SizeProc(thandle_t handle) { return static_cast<toff_t>(static_cast<TiffStream*>(handle)->size); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Errors and warnings are taken and dropped (1: the library's default
// handlers, which write to the standard error stream, are not called).
int DropMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Messages that libtiff issues without a file at hand go to the process-wide
// handlers; those write nothing either.
void SilenceLibrary() {
  static const bool done = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)done;
}

}  // namespace

TIFF* OpenTiffStream(TiffStream* source) {
  SilenceLibrary();
  // No single allocation of the library beyond what a picture may cost.
  const uint64_t budget = WorkingBudget(0, 0);
  if (budget == 0 || !SeekPicture(source->stream, 0)) return nullptr;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, DropMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, DropMessage, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<uint64_t>(budget, INT64_MAX)));
  TIFF* tiff = TIFFClientOpenExt("picture", "rm", source, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                 MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}
