// The image file directory of a TIFF file: the tags the reader uses.
#include <algorithm>
#include <cstring>

#include "picture_stream.h"
#include "readers/reader.h"
#include "tiff_directory.h"

TiffReadRecord TiffRead;

namespace {

constexpr USHORT TypeByte = 1;
constexpr USHORT TypeShort = 3;
constexpr ULONG DirectoryEntries8 = 32;

TiffTagSlot* SlotOf(USHORT tag) {
  switch (tag) {
    case 256: return &TiffRead.width;
    case 257: return &TiffRead.length;
    case 258: return &TiffRead.bitsPerSample;
    case 259: return &TiffRead.compression;
    case 273: return &TiffRead.stripOffsets;
    case 277: return &TiffRead.samplesPerPixel;
    case 279: return &TiffRead.stripByteCounts;
    case 262: return &TiffRead.photometric;
    case 284: return &TiffRead.planar;
    case 338: return &TiffRead.extraSamples;
    default: return nullptr;
  }
}

ULONG ElementSize(USHORT type) {
  switch (type) {
    case TypeByte: return 1;
    case TypeShort: return 2;
    default: return 4;  // LONG; other types are taken as 32-bit values
  }
}

ULONG Element(const BYTE* p, ULONG size) {
  return size == 1 ? p[0] : size == 2 ? GetU16(p) : GetU32(p);
}

// The 16-bit value at a file offset: from the buffer when it lies there,
// else from the file. 1 / 0 past the end of the file.
USHORT ReadShortAt(FILE* stream, ULONG offset, ULONG* value) {
  BYTE bytes[2];
  if (uint64_t{offset} + 2 <= sizeof TiffRead.buffer) {
    std::memcpy(bytes, TiffRead.buffer + offset, 2);
  } else if (uint64_t{offset} + 2 > static_cast<uint64_t>(TiffRead.fileSize) ||
             !SeekPicture(stream, offset) || !ReadPicture(stream, bytes, 2)) {
    return 0;
  }
  *value = GetU16(bytes);
  return 1;
}

void FillSlot(TiffTagSlot* slot, const BYTE* entry) {
  slot->present = 1;
  slot->type = GetU16(entry + 2);
  slot->count = GetU32(entry + 4);
  slot->field = GetU32(entry + 8);
  slot->value = slot->field;
}

// The fixed reading of a directory at offset 8: at most 32 entries from
// offset 10, up to a tag of 0 or above 511, every value its 32-bit field; a
// BitsPerSample field above 8 is the offset of the first sample's bits.
USHORT ReadDirectoryAt8(FILE* stream) {
  for (ULONG i = 0; i < DirectoryEntries8; ++i) {
    const BYTE* entry = TiffRead.buffer + 10 + 12 * i;
    const USHORT tag = GetU16(entry);
    if (tag == 0 || tag > 511) break;
    TiffTagSlot* slot = SlotOf(tag);
    if (slot == nullptr) continue;
    FillSlot(slot, entry);
    if (tag == 258 && slot->field > 8 && !ReadShortAt(stream, slot->field, &slot->value)) return 0;
  }
  return 1;
}

// A directory elsewhere, by TIFF's own rules: the entry count first, values
// by their types, arrays inside the entry when they fit in 4 bytes.
USHORT ReadDirectoryAt(FILE* stream, ULONG offset) {
  BYTE count[2];
  if (!SeekPicture(stream, offset) || !ReadPicture(stream, count, 2)) return 0;
  const ULONG entries = GetU16(count);
  for (ULONG i = 0; i < entries; ++i) {
    BYTE entry[12];
    if (!SeekPicture(stream, int64_t{offset} + 2 + 12 * i) || !ReadPicture(stream, entry, 12)) {
      return 0;
    }
    TiffTagSlot* slot = SlotOf(GetU16(entry));
    if (slot == nullptr) continue;
    FillSlot(slot, entry);
    if (!ReadTiffElements(stream, *slot, 0, 1, &slot->value)) return 0;
  }
  return 1;
}

void DefaultToOne(TiffTagSlot* slot) {
  if (slot->present) return;
  slot->type = TypeShort;
  slot->count = 1;
  slot->field = 1;
  slot->value = 1;
}

}  // namespace

USHORT ReadTiffElements(FILE* stream, const TiffTagSlot& slot, ULONG first, ULONG count,
                        ULONG* values) {
  const ULONG size = ElementSize(slot.type);
  if (uint64_t{first} + count > slot.count) return 0;
  if (uint64_t{slot.count} * size <= 4) {
    BYTE field[4];
    PutU32(field, slot.field);
    for (ULONG i = 0; i < count; ++i) values[i] = Element(field + (first + i) * size, size);
    return 1;
  }
  const uint64_t start = uint64_t{slot.field} + uint64_t{first} * size;
  if (start + uint64_t{count} * size > static_cast<uint64_t>(TiffRead.fileSize)) return 0;
  if (!SeekPicture(stream, static_cast<int64_t>(start))) return 0;
  BYTE raw[1024];
  for (ULONG done = 0; done < count;) {
    const ULONG piece = std::min<ULONG>(count - done, sizeof raw / size);
    if (!ReadPicture(stream, raw, piece * size)) return 0;
    for (ULONG i = 0; i < piece; ++i) values[done + i] = Element(raw + i * size, size);
    done += piece;
  }
  return 1;
}

USHORT ReadTiffHead(FILE* stream, int64_t fileSize, size_t* got) {
  std::memset(&TiffRead, 0, sizeof TiffRead);
  if (!SeekPicture(stream, 0)) return 0;
  TiffRead.fileSize = fileSize;
  *got = fread(TiffRead.buffer, 1, sizeof TiffRead.buffer, stream);
  return 1;
}

USHORT ReadTiffDirectory(FILE* stream) {
  const ULONG offset = GetU32(TiffRead.buffer + 4);
  // Beyond offset 8 a directory must hold its count and one entry.
  const bool elsewhere =
      offset > 8 && uint64_t{offset} + 14 <= static_cast<uint64_t>(TiffRead.fileSize);
  if (!(elsewhere ? ReadDirectoryAt(stream, offset) : ReadDirectoryAt8(stream))) return 0;
  DefaultToOne(&TiffRead.bitsPerSample);
  DefaultToOne(&TiffRead.compression);
  DefaultToOne(&TiffRead.samplesPerPixel);
  return 1;
}
