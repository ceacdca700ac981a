// Picture loading: a picture file read, mapped onto the standard palette
// where it has a palette of its own, made into a bitmap and turned upright.
#include "picture_loader.h"

#include "bmp_header.h"
#include "dither_rows.h"
#include "exif_orientation.h"
#include "picture_read_ahead.h"
#include "picture_stream.h"
#include "display/huge.h"
#include "display/memory_ps.h"
#include "display/palette.h"
#include "platform/gpi.h"
#include "platform/settings.h"
#include "readers/picture_formats.h"
#include "upright_turn.h"

namespace {

// Every pixel of the picture rewritten in place through its colour's
// dither pattern.
void ApplyDitherPatterns(BYTE* image, const BYTE (*patterns)[16]) {
  const USHORT width = GetU16(image + BmpWidth);
  const USHORT height = GetU16(image + BmpHeight);
  const ULONG stride = BmpStride8(width);
  BYTE* rows = image + GetU32(image + BmpBitsOffset);
  StartDither(patterns, width, height);
  DitherRows(rows, stride, rows, stride, width, 0, height);
}

// Where the picture comes from: a file by name, or an open stream.
struct PictureSource {
  PSZ name;
  FILE* stream;
  int64_t size;
};

// The format's straight-into-the-bitmap read, where it has one.
USHORT ReadIntoBitmap(HPS space, const PictureFormat& format, const PictureSource& source,
                      HBITMAP* made) {
  if (format.readIntoBitmap == nullptr) return 0;
  if (source.stream != nullptr) return format.readIntoBitmap(space, source.stream, source.size, made);
  int64_t size = 0;
  FILE* stream = OpenPictureStream(source.name, &size);
  if (stream == nullptr) return 0;
  const USHORT took = format.readIntoBitmap(space, stream, size, made);
  ClosePictureStream(stream);
  return took;
}

ReadOutcome ReadImage(const PictureFormat& format, const PictureSource& source, BYTE** image) {
  return source.stream != nullptr ? format.readStream(source.stream, source.size, image)
                                  : format.read(source.name, image);
}

// The bitmap turned upright from the orientation its file stores, unless
// the setting keeps the stored orientation. Only the formats that store one
// are looked at again, and only their headers.
HBITMAP UprightBitmap(HPS space, PictureKind kind, const PictureSource& source, HBITMAP bitmap) {
  if (bitmap == 0 || Setting(settings::KeepOrientation) == "1") return bitmap;
  USHORT orientation = 1;
  if (source.stream != nullptr) {
    orientation = StoredOrientation(kind, source.stream, source.size);
  } else if (kind == Jpeg || kind == Tiff || kind == Png || kind == WebP) {
    int64_t size = 0;
    FILE* stream = OpenPictureStream(source.name, &size);
    if (stream == nullptr) return bitmap;
    orientation = StoredOrientation(kind, stream, size);
    ClosePictureStream(stream);
  }
  return TurnBitmapUpright(space, bitmap, orientation);
}

HBITMAP LoadPicture(HAB anchorBlock, PictureKind kind, const PictureSource& source) {
  LibraryAnchorBlock = anchorBlock;
  if (kind < 0) return 0;
  HDC deviceContext = 0;
  HPS space = 0;
  if (!OpenMemoryPS(&deviceContext, &space)) return 0;
  const PictureFormat* format = PictureFormatOfKind(kind);
  BYTE* image = nullptr;
  ReadOutcome outcome = Failed;
  // A load may take the read ahead of its file (picture_read_ahead.h); any
  // other ends that read first.
  if (!TakePictureReadAhead(source.name, kind, &outcome, &image) && format != nullptr) {
    HBITMAP made = 0;
    if (ReadIntoBitmap(space, *format, source, &made)) {
      made = UprightBitmap(space, kind, source, made);
      if (made != 0) RecordBitmap(made);
      CloseMemoryPS(0, space, deviceContext);
      return made;
    }
    outcome = ReadImage(*format, source, &image);
  }
  if (outcome == Failed) {
    CloseMemoryPS(0, space, deviceContext);
    return 0;
  }
  if (IsWindowsHeader(GetU32(image + BmpHeaderSize))) ConvertWindowsHeader(image);
  const USHORT bits = GetU16(image + BmpBitCount);
  BYTE (*patterns)[16] = nullptr;
  if (bits == 8 && outcome == OwnPalette) MapToStandardPalette(image, &patterns);
  auto* header = reinterpret_cast<PBITMAPINFOHEADER>(image + BmpHeaderSize);
  const HBITMAP bitmap = GpiCreateBitmap(space, header, 0, nullptr, nullptr);
  if (bitmap != 0) {
    GpiSetBitmap(space, bitmap);
    if (bits == 1 || bits == 4 || bits == 8) {
      if (patterns != nullptr) ApplyDitherPatterns(image, patterns);
      GpiSetBitmapBits(space, 0, GetU16(image + BmpHeight), image + GetU32(image + BmpBitsOffset),
                       reinterpret_cast<PBITMAPINFO>(header));
    }
  }
  FreeHuge();
  const HBITMAP upright = UprightBitmap(space, kind, source, bitmap);
  if (upright != 0) RecordBitmap(upright);
  CloseMemoryPS(0, space, deviceContext);
  return upright;
}

}  // namespace

HBITMAP LoadPictureBitmap(HAB anchorBlock, PSZ name) {
  return LoadPicture(anchorBlock, CurrentPictureKind, PictureSource{name, nullptr, 0});
}

HBITMAP LoadPictureStream(HAB anchorBlock, PictureKind kind, FILE* stream, int64_t size) {
  return LoadPicture(anchorBlock, kind, PictureSource{nullptr, stream, size});
}
