// GIF reading through giflib: the first frame on the logical screen, its
// indices written straight into the 8-bit picture with the frame's colour
// table as the palette, as an 8-bit BMP with that palette would be read.
// Transparent pixels, indices past the table and the screen outside the
// frame are black.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/huge.h"
#include "grey_picture.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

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
  BYTE* image;  // the 8-bit picture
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

bool CoversScreen(const GifFileType* gif) {
  const GifImageDesc& frame = gif->Image;
  return frame.Left == 0 && frame.Top == 0 && frame.Width >= gif->SWidth && frame.Height >= gif->SHeight;
}

// The palette: the colour table, black past its end and for the
// transparent index. The index the screen outside the frame takes: the
// transparent one, else one past the table, else a black entry of it, else
// its darkest.
int WriteGifPalette(const ColorMapObject* map, int transparent, BYTE* image) {
  const int colours = map->ColorCount < 256 ? map->ColorCount : 256;
  int darkest = 0;
  int darkness = 3 * 255 + 1;
  for (int i = 0; i < colours; ++i) {
    const GifColorType& colour = map->Colors[i];
    BYTE* entry = image + BmpPalette + 3 * i;
    if (i == transparent) continue;
    entry[0] = colour.Blue;
    entry[1] = colour.Green;
    entry[2] = colour.Red;
    const int sum = colour.Red + colour.Green + colour.Blue;
    if (sum < darkness) darkness = sum, darkest = i;
  }
  if (transparent >= 0 && transparent < 256) return transparent;
  if (colours < 256) return colours;
  return darkest;
}

// Decodes the frame's rows into the picture. 1 / 0.
USHORT DrawFirstFrame(GifRead* read) {
  GifFileType* gif = read->gif;
  const GifImageDesc& frame = gif->Image;
  if (frame.Width == 0 || frame.Height == 0) return 1;
  read->line = static_cast<GifPixelType*>(std::malloc(static_cast<size_t>(frame.Width)));
  if (read->line == nullptr) return 0;
  const ULONG stride = BmpStride8(static_cast<ULONG>(gif->SWidth));
  const long left = frame.Left;
  const long count = left >= gif->SWidth ? 0 : std::min<long>(frame.Width, gif->SWidth - left);
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? PassStart[pass] : 0;
    const int step = frame.Interlace ? PassStep[pass] : 1;
    for (int row = start; row < frame.Height; row += step) {
      if (DGifGetLine(gif, read->line, frame.Width) != GIF_OK) return 0;
      const long y = long{frame.Top} + row;
      if (y >= gif->SHeight || count <= 0) continue;
      BYTE* out = read->image + BmpPixels8 + (gif->SHeight - 1 - y) * stride + left;
      std::memcpy(out, read->line, static_cast<size_t>(count));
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
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr || frame.Width < 0 || frame.Height < 0 ||
      frame.Width > PictureSideLimit || frame.Height > PictureSideLimit)
    return Failed;
  if (!AffordPicture(width, height, frame.Width)) return Failed;
  if (!AllocEightBitPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &read->image))
    return Failed;
  const int black = WriteGifPalette(map, transparent, read->image);
  if (black != 0 && !CoversScreen(gif)) {
    const ULONG stride = BmpStride8(static_cast<ULONG>(width));
    for (int y = 0; y < height; ++y) std::memset(read->image + BmpPixels8 + y * stride, black, width);
  }
  if (!DrawFirstFrame(read)) return Failed;
  // Indices past the table and the transparent index have black entries.
  *image = read->image;
  read->image = nullptr;
  return OwnPalette;
}

}  // namespace

ReadOutcome ReadGifStream(FILE* stream, int64_t, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  GifRead read{};
  read.stream = stream;
  const ReadOutcome outcome = ReadGifPicture(&read, image);
  if (read.gif != nullptr) DGifCloseFile(read.gif, nullptr);
  std::free(read.line);
  if (read.image != nullptr) FreeHuge();
  return outcome;
}

ReadOutcome ReadGif(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadGifStream, image); }
