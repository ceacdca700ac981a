// Where each format keeps the orientation of its picture: the EXIF block of
// a JPEG (APP1 segment), PNG (eXIf chunk) or WebP file (EXIF chunk), and the
// Orientation tag of a TIFF file's first directory. Every length is checked
// against the file before anything is read.
#include <cstdlib>
#include <cstring>

#include "exif_orientation.h"
#include "picture_stream.h"
#include "tiff_hand_off.h"
#include "tiff_stream.h"

namespace {

constexpr USHORT Upright = 1;
// EXIF blocks are read up to this size: a JPEG segment holds at most 64 KB,
// and no camera writes more in the other formats.
constexpr ULONG LargestExifBlock = 1 << 20;

ULONG BigEndian32(const BYTE* p) {
  return ULONG{p[0]} << 24 | ULONG{p[1]} << 16 | ULONG{p[2]} << 8 | p[3];
}

// Reads length bytes at offset and gives them to ExifOrientation.
USHORT BlockOrientation(FILE* stream, int64_t size, int64_t offset, ULONG length) {
  if (length == 0 || length > LargestExifBlock || offset + length > size || !SeekPicture(stream, offset))
    return Upright;
  BYTE* block = static_cast<BYTE*>(std::malloc(length));
  if (block == nullptr) return Upright;
  const USHORT orientation = ReadPicture(stream, block, length) ? ExifOrientation(block, length) : Upright;
  std::free(block);
  return orientation;
}

// The segments before the first scan: each a marker and a 16-bit length
// that counts itself.
USHORT JpegOrientation(FILE* stream, int64_t size) {
  static const BYTE ExifName[6] = {'E', 'x', 'i', 'f', 0, 0};
  int64_t at = 2;
  BYTE head[10];
  while (at + 4 <= size && SeekPicture(stream, at) && ReadPicture(stream, head, 4)) {
    if (head[0] != 0xFF) return Upright;
    if (head[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (head[1] == 0xDA || head[1] == 0xD9) return Upright;  // the scan, or the end
    const ULONG length = ULONG{head[2]} << 8 | head[3];
    if (length < 2) return Upright;
    if (head[1] == 0xE1 && length >= 2 + sizeof ExifName && ReadPicture(stream, head + 4, sizeof ExifName) &&
        std::memcmp(head + 4, ExifName, sizeof ExifName) == 0)
      return BlockOrientation(stream, size, at + 4, length - 2);
    at += 2 + length;
  }
  return Upright;
}

// The chunks before the picture data: length, type, data and a CRC each.
USHORT PngOrientation(FILE* stream, int64_t size) {
  int64_t at = 8;
  BYTE head[8];
  while (at + 12 <= size && SeekPicture(stream, at) && ReadPicture(stream, head, 8)) {
    const ULONG length = BigEndian32(head);
    if (std::memcmp(head + 4, "eXIf", 4) == 0) return BlockOrientation(stream, size, at + 8, length);
    if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) return Upright;
    at += int64_t{12} + length;
  }
  return Upright;
}

// The chunks of the RIFF container, each a four-letter name, a 32-bit
// little-endian length and its data padded to an even length. The EXIF
// chunk follows the picture data.
USHORT WebPOrientation(FILE* stream, int64_t size) {
  int64_t at = 12;
  BYTE head[8];
  while (at + 8 <= size && SeekPicture(stream, at) && ReadPicture(stream, head, 8)) {
    const ULONG length = GetU32(head + 4);
    if (std::memcmp(head, "EXIF", 4) == 0) return BlockOrientation(stream, size, at + 8, length);
    at += int64_t{8} + length + (length & 1);
  }
  return Upright;
}

USHORT TiffOrientation(FILE* stream, int64_t size) {
  // A file beginning "MM" that is no big-endian TIFF is the raw grey
  // picture, which has no orientation.
  BYTE mark[2];
  if (!SeekPicture(stream, 0) || !ReadPicture(stream, mark, 2)) return Upright;
  if (mark[0] == 'M' && mark[1] == 'M' && ChooseTiffReader(stream, size) != LibraryOnly) return Upright;
  TiffStream source{stream, size};
  TIFF* tiff = OpenTiffStream(&source);
  if (tiff == nullptr) return Upright;
  uint16_t orientation = Upright;
  if (!TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) || orientation < 1 || orientation > 8)
    orientation = Upright;
  TIFFClose(tiff);
  return orientation;
}

}  // namespace

USHORT StoredOrientation(PictureKind kind, FILE* stream, int64_t size) {
  switch (kind) {
    case Jpeg: return JpegOrientation(stream, size);
    case Png: return PngOrientation(stream, size);
    case WebP: return WebPOrientation(stream, size);
    case Tiff: return TiffOrientation(stream, size);
    default: return Upright;
  }
}
