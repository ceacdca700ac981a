// The bytes go to a private temporary file (mode 0600, in the user's
// runtime directory, removed at once after the load) and through
// LoadPictureBitmap with the kind of their MIME type: the loader's own code
// with its checks, colour reduction and dither, so its results are those of
// the same file opened in the viewer. The current kind is left as it was.
#include "readers/clipboard_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/memory_ps.h"
#include "picture_loader.h"
#include "platform/clipboard_decoder.h"

namespace {

struct MimeKind {
  const char* mimeType;
  PictureKind kind;
};
// Most wanted first: the lossless forms before JPEG.
constexpr MimeKind kMimeKinds[] = {
    {"image/bmp", Bmp}, {"image/x-bmp", Bmp}, {"image/x-MS-bmp", Bmp}, {"image/tiff", Tiff}, {"image/jpeg", Jpeg},
};
constexpr size_t kTypeCount = sizeof kMimeKinds / sizeof kMimeKinds[0];

const char* const* MimeTypes() {
  static const char* types[kTypeCount + 1] = {};
  for (size_t i = 0; i < kTypeCount; ++i) types[i] = kMimeKinds[i].mimeType;
  return types;
}

std::string TemporaryTemplate() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string dir = runtime && runtime[0] == '/' ? runtime : "/tmp";
  return dir + "/.pm-clipboard-picture-XXXXXX";
}

bool WriteAll(int fd, const BYTE* bytes, ULONG size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<ULONG>(n);
  }
  return true;
}

HBITMAP DecodeClipboardPicture(HAB hab, PSZ mimeType, const BYTE* bytes, ULONG size) {
  const MimeKind* found = nullptr;
  for (const MimeKind& m : kMimeKinds) {
    if (std::strcmp(m.mimeType, mimeType) == 0) found = &m;
  }
  if (!found) return 0;
  std::string path = TemporaryTemplate();
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  const bool written = WriteAll(fd, bytes, size);
  close(fd);
  HBITMAP bitmap = 0;
  if (written) {
    const PictureKind before = CurrentPictureKind;
    SetPictureKind(found->kind);
    bitmap = LoadPictureBitmap(hab, path.data());
    SetPictureKind(before);
  }
  unlink(path.c_str());
  // The bitmap is the clipboard's, never one of the program's own.
  if (bitmap) ForgetBitmap(bitmap);
  return bitmap;
}

}  // namespace

void InstallClipboardDecoder() { PmSetClipboardDecoder(DecodeClipboardPicture, MimeTypes()); }
