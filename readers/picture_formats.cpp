// The table of picture formats.
#include "readers/picture_formats.h"

#include <cstring>

#include "bmp_bitmap.h"

namespace {

// Makes a magic from a string literal. N counts the literal's closing zero, so the length is N -
// 1: "BM" has N = 3 and gives 2. The length comes from the array type, so a zero byte inside a
// magic would still count.
template <USHORT N>
constexpr PictureMagic Magic(const char (&bytes)[N]) {
  // Checked at compile time: a magic longer than the bytes read for sniffing could never match in
  // full.
  static_assert(N - 1 <= PictureMagicRoom, "the sniffing reads PictureMagicRoom bytes");
  return {bytes, N - 1};
}

// One row per format. The fuzz build takes each row's first pattern, from
// its ".patterns" line, as the name of the format's fuzz target.
constexpr PictureFormat Formats[] = {
    {
        .kind = Bmp,
        .letter = 'b',
        .extensions = {},
        .patterns = {"*.bmp"},
        .magics = {Magic("BM")},
        .mimeTypes = {"image/bmp"},
        .read = ReadBmp,
        .readStream = ReadBmpStream,
        .readIntoBitmap = ReadBmpIntoBitmap,
    },
    {
        .kind = Jpeg,
        .letter = 'j',
        .extensions = {"jpeg", "jpe", "jfif"},
        .patterns = {"*.jpg", "*.jpeg"},
        .magics = {Magic("\xFF\xD8\xFF")},
        .mimeTypes = {"image/jpeg"},
        .read = ReadJpeg,
        .readStream = ReadJpegStream,
        .readIntoBitmap = nullptr,
    },
    {
        .kind = Tiff,
        .letter = 't',
        .extensions = {"tiff"},
        .patterns = {"*.tif", "*.tiff"},
        .magics = {Magic("MM"), Magic("II")},
        .mimeTypes = {"image/tiff"},
        .read = ReadTiffFile,
        .readStream = ReadTiffFileStream,
        .readIntoBitmap = nullptr,
    },
    {
        .kind = Png,
        .letter = 0,
        .extensions = {"png"},
        .patterns = {"*.png"},
        .magics = {Magic("\x89PNG\r\n\x1A\n")},
        .mimeTypes = {"image/png"},
        .read = ReadPng,
        .readStream = ReadPngStream,
        .readIntoBitmap = nullptr,
    },
    {
        .kind = Gif,
        .letter = 0,
        .extensions = {"gif"},
        .patterns = {"*.gif"},
        .magics = {Magic("GIF87a"), Magic("GIF89a")},
        .mimeTypes = {"image/gif"},
        .read = ReadGif,
        .readStream = ReadGifStream,
        .readIntoBitmap = nullptr,
    },
    {
        .kind = WebP,
        .letter = 0,
        .extensions = {"webp"},
        .patterns = {"*.webp"},
        .magics = {Magic("RIFF????WEBP")},
        .mimeTypes = {"image/webp"},
        .read = ReadWebP,
        .readStream = ReadWebPStream,
        .readIntoBitmap = nullptr,
    },
};

constexpr USHORT FormatCount = sizeof Formats / sizeof Formats[0];
// The number of pattern slots in a row, filled or not; slots a row leaves out are null.
constexpr USHORT PatternRounds = sizeof Formats[0].patterns / sizeof Formats[0].patterns[0];

}  // namespace

USHORT PictureFormatCount() { return FormatCount; }

// The index is not checked: it must be below PictureFormatCount().
const PictureFormat& PictureFormatAt(USHORT index) { return Formats[index]; }

// The result points into the constant table, so it stays valid and is not to be freed; nullptr for
// a kind without a row, which callers must test for.
const PictureFormat* PictureFormatOfKind(PictureKind kind) {
  for (const PictureFormat& format : Formats) {
    if (format.kind == kind) return &format;
  }
  return nullptr;
}

// The whole string must match, case included: "image/PNG" finds nothing. mimeType must not be
// null.
const PictureFormat* PictureFormatOfMimeType(const char* mimeType) {
  for (const PictureFormat& format : Formats) {
    for (const char* type : format.mimeTypes) {
      // Unfilled slots are null, and strcmp may not be given those.
      if (type != nullptr && std::strcmp(type, mimeType) == 0) return &format;
    }
  }
  return nullptr;
}

// Built on the first call and kept for the life of the program; a null pointer ends the list.
const char* const* PictureMimeTypes() {
  static const auto list = [] {
    struct List {
      // Room for every slot of every row, plus the closing null that the zeroed list already
      // holds.
      const char* types[FormatCount * (sizeof Formats[0].mimeTypes / sizeof(const char*)) + 1];
    } made{};
    USHORT count = 0;
    for (const PictureFormat& format : Formats) {
      for (const char* type : format.mimeTypes) {
        // A type that several rows share is listed only for the first, the row a lookup by that
        // type finds.
        if (type != nullptr && PictureFormatOfMimeType(type) == &format) made.types[count++] = type;
      }
    }
    return made;
  }();
  return list.types;
}

// Lists every row's first pattern before any second one: positions 0 to 5 give *.bmp to *.webp, 6
// gives *.jpeg, 7 *.tiff, and 8 nullptr, which ends a caller's count.
const char* PictureListPattern(USHORT position) {
  for (USHORT round = 0; round < PatternRounds; ++round) {
    for (const PictureFormat& format : Formats) {
      // Empty slots use up no position, so the numbering has no gaps.
      if (format.patterns[round] == nullptr) continue;
      if (position == 0) return format.patterns[round];
      --position;
    }
  }
  return nullptr;
}
