// The bytes are read in memory by the row of the table of picture formats
// that claims their MIME type, through the loader's own code with its
// checks, colour reduction and dither, so that its results are those of the
// same file opened in the viewer.
#include "readers/clipboard_decoder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "display/memory_ps.h"
#include "platform/clipboard_decoder.h"
#include "readers/picture_formats.h"

namespace {

// Of the table's MIME types, the lossless forms most wanted first; then the
// others in table order.
constexpr const char* kFirstWanted[] = {"image/png", "image/bmp"};

// The table's MIME types in the order wanted, ending with a null pointer,
// as the layer takes the list.
const char* const* WantedTypes() {
  static const std::vector<const char*> wanted = [] {
    std::vector<const char*> list(std::begin(kFirstWanted), std::end(kFirstWanted));
    for (const char* const* type = PictureMimeTypes(); *type != nullptr; ++type) {
      bool first = false;
      for (const char* earlier : kFirstWanted) first = first || std::strcmp(earlier, *type) == 0;
      if (!first) list.push_back(*type);
    }
    list.push_back(nullptr);
    return list;
  }();
  return wanted.data();
}

HBITMAP DecodeClipboardPicture(HAB hab, PSZ mimeType, const BYTE* bytes, ULONG size) {
  const PictureFormat* format = PictureFormatOfMimeType(mimeType);
  if (format == nullptr || size == 0) return 0;
  // Read only: the stream never writes to the bytes.
  FILE* stream = fmemopen(const_cast<BYTE*>(bytes), size, "rb");
  if (stream == nullptr) return 0;
  const HBITMAP bitmap = LoadPictureStream(hab, format->kind, stream, size);
  std::fclose(stream);
  // The bitmap is the clipboard's, never one of the program's own.
  if (bitmap) ForgetBitmap(bitmap);
  return bitmap;
}

}  // namespace

void InstallClipboardDecoder() { PmSetClipboardDecoder(DecodeClipboardPicture, WantedTypes()); }
