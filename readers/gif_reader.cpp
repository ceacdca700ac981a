// GIF reading through giflib: the first frame on the logical screen, black
// wherever the frame does not reach or its pixels are transparent, turned
// into red-green-blue rows for the colour reduction like a 24-bit BMP.
#include <gif_lib.h>

#include <cstdint>
#include <cstdlib>

#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "true_colour.h"

namespace {


// The first row of each interlace pass and the step between its rows.
constexpr int PassStart[4] = {0, 4, 2, 1};
constexpr int PassStep[4] = {8, 8, 4, 2};

int ReadGifBytes(GifFileType* gif, GifByteType* destination, int count) {
  if (count <= 0) return 0;
  return static_cast<int>(fread(destination, 1, static_cast<size_t>(count), static_cast<FILE*>(gif->UserData)));
}

// The state of one read: what is allocated, so that every way out frees it.
struct GifRead {
  FILE* stream;
  GifFileType* gif;
  BYTE* held;        // the screen's red-green-blue rows, the top row first
  GifPixelType* line;
};

// Goes over the extensions before the first frame, keeping the transparent
// colour of a graphic control block; the first frame's descriptor is then
// current. 1 / 0 when the file holds no frame.
USHORT FindFirstFrame(GifFileType* gif, int* transparent) {
  *transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return 0;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK ? 1 : 0;
    if (record != EXTENSION_RECORD_TYPE) return 0;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return 0;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent = control.TransparentColor;
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) != GIF_OK) return 0;
    }
  }
}

// Decodes the frame's rows onto the black screen. 1 / 0.
USHORT DrawFirstFrame(GifRead* read, int transparent) {
  GifFileType* gif = read->gif;
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr || frame.Width < 0 || frame.Height < 0 || frame.Width > PictureSideLimit ||
      frame.Height > PictureSideLimit)
    return 0;
  if (frame.Width == 0 || frame.Height == 0) return 1;
  read->line = static_cast<GifPixelType*>(std::malloc(static_cast<size_t>(frame.Width)));
  if (read->line == nullptr) return 0;
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? PassStart[pass] : 0;
    const int step = frame.Interlace ? PassStep[pass] : 1;
    for (int row = start; row < frame.Height; row += step) {
      if (DGifGetLine(gif, read->line, frame.Width) != GIF_OK) return 0;
      const long y = long{frame.Top} + row;
      if (y >= gif->SHeight) continue;
      BYTE* out = read->held + 3 * (size_t(y) * gif->SWidth);
      for (int i = 0; i < frame.Width; ++i) {
        const long x = long{frame.Left} + i;
        const int index = read->line[i];
        if (x >= gif->SWidth || index == transparent || index >= map->ColorCount) continue;
        const GifColorType& colour = map->Colors[index];
        BYTE* pixel = out + 3 * size_t(x);
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
      }
    }
  }
  return 1;
}

ReadOutcome ReadGifPicture(GifRead* read, BYTE** image) {
  int error = 0;
  read->gif = DGifOpen(read->stream, ReadGifBytes, &error);
  if (read->gif == nullptr) return Failed;
  const GifFileType* gif = read->gif;
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (!PictureSidesValid(width, height)) return Failed;
  int transparent = NO_TRANSPARENT_COLOR;
  if (!FindFirstFrame(read->gif, &transparent)) return Failed;
  const uint64_t heldBytes = 3 * uint64_t(width) * uint64_t(height);
  if (!AffordPicture(width, height, heldBytes + gif->Image.Width)) return Failed;
  // Zero-filled: black wherever the frame puts nothing.
  read->held = static_cast<BYTE*>(std::calloc(heldBytes, 1));
  if (read->held == nullptr || !DrawFirstFrame(read, transparent)) return Failed;
  return ReduceHeldTrueColour(read->held, static_cast<USHORT>(width), static_cast<USHORT>(height), image);
}

}  // namespace

ReadOutcome ReadGifStream(FILE* stream, int64_t, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  GifRead read{};
  read.stream = stream;
  const ReadOutcome outcome = ReadGifPicture(&read, image);
  if (read.gif != nullptr) DGifCloseFile(read.gif, nullptr);
  std::free(read.line);
  std::free(read.held);
  return outcome;
}

ReadOutcome ReadGif(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadGifStream, image); }
