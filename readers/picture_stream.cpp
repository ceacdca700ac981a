// Buffered file streams for the stream-reading readers.
#include "picture_stream.h"

#include "platform/stream.h"

namespace {

// Large enough that the passes over a file cost a library call per row and
// a system call per 64 KB, never one per byte.
char StreamBuffer[64 * 1024];

}  // namespace

FILE* OpenPictureStream(PSZ name, int64_t* fileSize) {
  FILE* stream = PlatformOpenStream(name, "rb");
  if (stream == nullptr) return nullptr;
  setvbuf(stream, StreamBuffer, _IOFBF, sizeof StreamBuffer);
  if (fseeko(stream, 0, SEEK_END) != 0) {
    fclose(stream);
    return nullptr;
  }
  const off_t size = ftello(stream);
  if (size < 0 || fseeko(stream, 0, SEEK_SET) != 0) {
    fclose(stream);
    return nullptr;
  }
  *fileSize = size;
  return stream;
}

void ClosePictureStream(FILE* stream) { fclose(stream); }

USHORT SeekPicture(FILE* stream, int64_t offset) {
  if (ftello(stream) == offset) return 1;
  return fseeko(stream, offset, SEEK_SET) == 0 ? 1 : 0;
}

USHORT ReadPicture(FILE* stream, BYTE* destination, size_t count) {
  return fread(destination, 1, count, stream) == count ? 1 : 0;
}

ReadOutcome ReadPictureFile(PSZ name, PictureStreamReader reader, BYTE** image) {
  int64_t fileSize = 0;
  FILE* stream = OpenPictureStream(name, &fileSize);
  if (stream == nullptr) return Failed;
  const ReadOutcome outcome = reader(stream, fileSize, image);
  ClosePictureStream(stream);
  return outcome;
}
