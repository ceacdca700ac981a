/*
 * Turns a dropped file into a bitmap by choosing its kind, opening it and handing the stream to
 * the loader.
 */
#include "readers/dropped_pictures.h"

#include <sys/stat.h>

#include <cstdio>

#include "display/memory_ps.h"
#include "platform/stream.h"
#include "readers/reader.h"

HBITMAP LoadDroppedPicture(HAB anchorBlock, PSZ hostPath) {
  const PictureKind kind = ChoosePictureKind(hostPath);
  if (kind == Unrecognised) return 0;
  FILE* stream = PlatformOpenStream(hostPath, "rb");
  if (stream == nullptr) return 0;
  struct stat st;
  HBITMAP bitmap = 0;
  // An empty file, or one whose size cannot be had, leaves bitmap 0.
  if (fstat(fileno(stream), &st) == 0 && st.st_size > 0) bitmap = LoadPictureStream(anchorBlock, kind, stream, st.st_size);
  std::fclose(stream);
  if (bitmap) ForgetBitmap(bitmap);
  return bitmap;
}
