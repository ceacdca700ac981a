// The bytes go to a private temporary file (mode 0600, in the user's
// runtime directory, removed at once after the load) and through
// LoadPictureBitmap with the kind the table of picture formats gives their
// MIME type: the loader's own code
// with its checks, colour reduction and dither, so its results are those of
// the same file opened in the viewer. The current kind is left as it was.
#include "readers/clipboard_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/memory_ps.h"
#include "picture_loader.h"
#include "platform/clipboard_decoder.h"
#include "readers/picture_formats.h"

namespace {

// Of the table's MIME types, the lossless forms most wanted first; then the
// others in table order.
constexpr const char* kFirstWanted[] = {"image/png", "image/bmp"};

// The MIME types and the kind of each; types ends with a null pointer, as
// the layer takes the list.
struct MimeKinds {
  std::vector<const char*> types;
  std::vector<PictureKind> kinds;

  void Add(const char* type, PictureKind kind) {
    for (const char* known : types) {
      if (std::strcmp(known, type) == 0) return;
    }
    types.push_back(type);
    kinds.push_back(kind);
  }
};

const MimeKinds& Table() {
  static const MimeKinds table = [] {
    MimeKinds t;
    for (const char* first : kFirstWanted) {
      for (USHORT i = 0; i < PictureFormatCount(); ++i) {
        for (const char* type : PictureFormatAt(i).mimeTypes) {
          if (type && std::strcmp(type, first) == 0) t.Add(type, PictureFormatAt(i).kind);
        }
      }
    }
    for (USHORT i = 0; i < PictureFormatCount(); ++i) {
      for (const char* type : PictureFormatAt(i).mimeTypes) {
        if (type) t.Add(type, PictureFormatAt(i).kind);
      }
    }
    t.types.push_back(nullptr);
    return t;
  }();
  return table;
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
  const MimeKinds& table = Table();
  const PictureKind* kind = nullptr;
  for (size_t i = 0; i < table.kinds.size(); ++i) {
    if (std::strcmp(table.types[i], mimeType) == 0) kind = &table.kinds[i];
  }
  if (!kind) return 0;
  std::string path = TemporaryTemplate();
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  const bool written = WriteAll(fd, bytes, size);
  close(fd);
  HBITMAP bitmap = 0;
  if (written) {
    const PictureKind before = CurrentPictureKind;
    SetPictureKind(*kind);
    bitmap = LoadPictureBitmap(hab, path.data());
    SetPictureKind(before);
  }
  unlink(path.c_str());
  // The bitmap is the clipboard's, never one of the program's own.
  if (bitmap) ForgetBitmap(bitmap);
  return bitmap;
}

}  // namespace

void InstallClipboardDecoder() { PmSetClipboardDecoder(DecodeClipboardPicture, Table().types.data()); }
