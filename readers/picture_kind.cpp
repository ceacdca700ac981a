// The choice of reader for a picture file.
#include <cstring>

#include "platform/stream.h"
#include "readers/reader.h"
#include "picture_loader.h"

PictureKind CurrentPictureKind = Bmp;

void SetPictureKind(PictureKind kind) { CurrentPictureKind = kind; }

PictureKind ChoosePictureKind(PSZ name) {
  const size_t length = std::strlen(name);
  if (length >= 4 && name[length - 4] == '.') {
    switch (name[length - 3]) {
      case 'b':
      case 'B':
        return Bmp;
      case 'j':
      case 'J':
        return Jpeg;
      case 't':
      case 'T':
        return Tiff;
      default:
        break;
    }
  }
  return SniffPictureKind(name);
}

PictureKind SniffPictureKind(PSZ name) {
  FILE* stream = PlatformOpenStream(name, "rb");
  if (stream == nullptr) return Bmp;
  char mark[2] = {0, 0};
  const size_t got = fread(mark, 1, 2, stream);
  fclose(stream);
  if (got < 2) return Unrecognised;
  if ((mark[0] == 'M' && mark[1] == 'M') || (mark[0] == 'I' && mark[1] == 'I')) return Tiff;
  if (mark[0] == 'B' && mark[1] == 'M') return Bmp;
  return Unrecognised;
}
