// The bytes are read in memory by the row of the table of picture formats
// that claims their MIME type, through the loader's own code with its
// checks, colour reduction and dither, so that its results are those of the
// same file opened in the viewer.
#include "readers/clipboard_intake.h"

#include <cstdio>

#include "display/memory_ps.h"
#include "platform/clipboard_decoder.h"
#include "readers/picture_formats.h"

namespace {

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

void InstallClipboardDecoder() { PmSetClipboardDecoder(DecodeClipboardPicture, PictureMimeTypes()); }
