// The choice of reader for a picture file: by its name, else by its first
// bytes, as the table of formats says.
#include <strings.h>

#include <cstring>

#include "picture_loader.h"
#include "platform/stream.h"
#include "readers/picture_formats.h"
#include "readers/reader.h"

// Decides which format a picture file is read as, and keeps the kind that the next load uses. The
// name is tried first, by one letter and then by its whole extension; the file is opened only when
// neither settles it. Choosing does not store anything: a load sees the chosen kind only once
// SetPictureKind has been given it. Until then the kind is Bmp, and a kind once set stays for
// later loads.
PictureKind CurrentPictureKind = Bmp;

namespace {

CHAR Lower(CHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<CHAR>(c - 'A' + 'a') : c; }

// The kind whose letter follows a dot four characters from the end.
PictureKind KindOfLetter(PSZ name, size_t length) {
  // In "photo.jpg", length 9, the dot is at 5 and the letter at 6 is 'j'. The two characters after
  // it are not looked at.
  if (length < 4 || name[length - 4] != '.') return Unrecognised;
  const CHAR letter = Lower(name[length - 3]);
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    const PictureFormat& format = PictureFormatAt(i);
    if (format.letter != 0 && format.letter == letter) return format.kind;
  }
  return Unrecognised;
}

// The kind that claims the whole text after the name's last dot.
PictureKind KindOfExtension(PSZ name, size_t length) {
  // Ends just past the last dot, at 2 for "a.webp". Stopping at a separator keeps a dot in a
  // directory name from counting.
  size_t dot = length;
  while (dot > 0 && name[dot - 1] != '.' && name[dot - 1] != '\\' && name[dot - 1] != '/') --dot;
  if (dot == 0 || name[dot - 1] != '.') return Unrecognised;
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    const PictureFormat& format = PictureFormatAt(i);
    for (const char* extension : format.extensions) {
      if (extension != nullptr && strcasecmp(name + dot, extension) == 0) return format.kind;
    }
  }
  return Unrecognised;
}

bool BeginsWith(const BYTE* start, size_t got, const PictureMagic& magic) {
  if (magic.bytes == nullptr || got < magic.length) return false;
  for (USHORT k = 0; k < magic.length; ++k) {
    // '?' matches any byte, as for the four between RIFF and WEBP. Without the cast, "\xFF" in a
    // signed char would be -1 and never equal 255.
    if (magic.bytes[k] != '?' && static_cast<BYTE>(magic.bytes[k]) != start[k]) return false;
  }
  return true;
}

}  // namespace

void SetPictureKind(PictureKind kind) { CurrentPictureKind = kind; }

PictureKind ChoosePictureKind(PSZ name) {
  const size_t length = std::strlen(name);
  const PictureKind byLetter = KindOfLetter(name, length);
  if (byLetter != Unrecognised) return byLetter;
  const PictureKind byExtension = KindOfExtension(name, length);
  if (byExtension != Unrecognised) return byExtension;
  return SniffPictureKind(name);
}

PictureKind SniffPictureKind(PSZ name) {
  FILE* stream = PlatformOpenStream(name, "rb");
  // A file that cannot be opened gives Bmp; Unrecognised is kept for one whose bytes match no row.
  if (stream == nullptr) return Bmp;
  BYTE start[PictureMagicRoom];
  // A short file is no error here: BeginsWith rejects patterns longer than got, so unfilled bytes
  // are never compared.
  const size_t got = fread(start, 1, sizeof start, stream);
  fclose(stream);
  for (USHORT i = 0; i < PictureFormatCount(); ++i) {
    const PictureFormat& format = PictureFormatAt(i);
    for (const PictureMagic& magic : format.magics) {
      if (BeginsWith(start, got, magic)) return format.kind;
    }
  }
  return Unrecognised;
}
