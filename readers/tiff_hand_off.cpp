// The choice between the uncompressed TIFF reader and libtiff.
#include "tiff_hand_off.h"

#include <cstring>
#include <vector>

#include "picture_stream.h"
#include "tiff_directory.h"

namespace {

// Directories of more entries than this are taken for no directory.
constexpr ULONG MostEntries = 1024;
// TIFF 6.0's field types run from BYTE (1) to DOUBLE (12).
constexpr USHORT LastFieldType = 12;

USHORT BigEndian16(const BYTE* p) { return static_cast<USHORT>(p[0] << 8 | p[1]); }
ULONG BigEndian32(const BYTE* p) { return ULONG{p[0]} << 24 | ULONG{p[1]} << 16 | ULONG{p[2]} << 8 | p[3]; }

// The first directory of a big-endian file lies inside it and reads as a
// TIFF directory: its entries and the next offset in the file, every field
// type known, tags in increasing order, the picture's width and height
// among them.
bool BigEndianDirectory(FILE* stream, int64_t fileSize, const BYTE* head) {
  const ULONG offset = BigEndian32(head + 4);
  BYTE count[2];
  if (offset < 8 || int64_t{offset} + 2 > fileSize || !SeekPicture(stream, offset) ||
      !ReadPicture(stream, count, 2))
    return false;
  const ULONG entries = BigEndian16(count);
  if (entries == 0 || entries > MostEntries || int64_t{offset} + 2 + 12 * entries + 4 > fileSize) return false;
  std::vector<BYTE> directory(12 * entries);
  if (!ReadPicture(stream, directory.data(), directory.size())) return false;
  bool width = false;
  bool height = false;
  for (ULONG i = 0; i < entries; ++i) {
    const BYTE* entry = directory.data() + 12 * i;
    const USHORT tag = BigEndian16(entry);
    const USHORT type = BigEndian16(entry + 2);
    if (type < 1 || type > LastFieldType || (i > 0 && tag <= BigEndian16(entry - 12))) return false;
    width = width || tag == 256;
    height = height || tag == 257;
  }
  return width && height;
}

bool Misread(const TiffTagSlot& slot, ULONG readable) { return slot.present && slot.value != readable; }

}  // namespace

TiffReaderChoice ChooseTiffReader(FILE* stream, int64_t fileSize) {
  size_t got = 0;
  if (!ReadTiffHead(stream, fileSize, &got) || got < 8) return UncompressedReaderFirst;
  const BYTE* head = TiffRead.buffer;
  if (std::memcmp(head, "MM\0*", 4) == 0 && BigEndianDirectory(stream, fileSize, head)) return LibraryOnly;
  if (std::memcmp(head, "MM", 2) == 0 || !ReadTiffDirectory(stream)) return UncompressedReaderFirst;
  const ULONG samples = TiffRead.samplesPerPixel.value;
  const bool misread = Misread(TiffRead.photometric, samples == 3 ? 2 : 1) ||
                       (samples > 1 && Misread(TiffRead.planar, 1)) || TiffRead.extraSamples.present;
  return misread ? LibraryFirst : UncompressedReaderFirst;
}
