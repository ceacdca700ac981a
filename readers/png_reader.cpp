// PNG reading through libpng: every colour type and depth expanded to 8-bit
// samples (palettes and tRNS expanded, 16-bit samples scaled to 8), any
// transparency composited on black. A grey picture becomes a grey-ramp
// picture; a colour one goes through the colour reduction like a 24-bit BMP.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "display/huge.h"
#include "grey_picture.h"
#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "true_colour.h"

namespace {

// Deflate gives at most 1032 bytes for one byte of its stream (a 258-byte
// match in two bits), so a file of n bytes holds at most 1032 n bytes of rows.
constexpr uint64_t DeflateMostPerByte = 1032;
// The chunks libpng knows and the picture does not use (text, colour
// profiles, gamma and the like): passed over unread, so that none can make
// libpng allocate what its length claims. Unknown chunks are passed over
// too.
constexpr png_byte UnusedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int UnusedChunkCount = sizeof UnusedChunks / 5;

// The state of the one read in progress. It lives outside ReadPng so that a
// library error, which jumps back into ReadPng, finds every value current.
struct PngGlue {
  png_structp png;
  png_infop info;
  FILE* stream;
  BYTE* held;           // decoded rows with more than one sample a pixel
  png_bytep* rows;      // where each decoded row goes, the top row first
  BYTE* image;          // the grey picture being filled
};

PngGlue glue;

[[noreturn]] void AbandonPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnorePngWarning(png_structp, png_const_charp) {}

ReadOutcome EndPngRead(ReadOutcome outcome) {
  png_destroy_read_struct(&glue.png, &glue.info, nullptr);
  std::free(glue.held);
  std::free(glue.rows);
  if (glue.image != nullptr) FreeHuge();
  glue = PngGlue{};
  return outcome;
}

// Asks libpng for 8-bit grey, grey and alpha, RGB or RGB and alpha rows.
void ChoosePngTransforms() {
  png_structp png = glue.png;
  png_infop info = glue.info;
  const int colourType = png_get_color_type(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// The rows of the picture, the top row first, in the bits of a grey picture
// (bottom row first) or in held rows of samples bytes a pixel. 1 / 0.
USHORT DecodePngRows(png_uint_32 width, png_uint_32 height, USHORT samples) {
  glue.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (glue.rows == nullptr) return 0;
  if (samples == 1) {
    if (!AllocGreyPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &glue.image))
      return 0;
    const ULONG stride = BmpStride8(width);
    for (png_uint_32 y = 0; y < height; ++y)
      glue.rows[y] = glue.image + BmpPixels8 + (height - 1 - y) * stride;
  } else {
    glue.held = static_cast<BYTE*>(std::malloc(size_t{samples} * width * height));
    if (glue.held == nullptr) return 0;
    for (png_uint_32 y = 0; y < height; ++y) glue.rows[y] = glue.held + size_t{samples} * width * y;
  }
  png_read_image(glue.png, glue.rows);
  return 1;
}

// Grey and alpha rows composited on black into the grey picture.
USHORT HeldGreyToPicture(png_uint_32 width, png_uint_32 height) {
  if (!AllocGreyPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &glue.image))
    return 0;
  const ULONG stride = BmpStride8(width);
  for (png_uint_32 y = 0; y < height; ++y) {
    BYTE* row = glue.held + 2 * size_t{width} * y;
    CompositeOnBlack(row, width, 1);
    std::copy(row, row + width, glue.image + BmpPixels8 + (height - 1 - y) * stride);
  }
  return 1;
}

ReadOutcome ReadPngPicture(int64_t fileSize, BYTE** image) {
  png_structp png = glue.png;
  png_infop info = glue.info;
  png_init_io(png, glue.stream);
  png_set_user_limits(png, PictureSideLimit, PictureSideLimit);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, UnusedChunks, UnusedChunkCount);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!PictureSidesValid(width, height)) return Failed;
  if (uint64_t{png_get_rowbytes(png, info) + 1} * height > DeflateMostPerByte * uint64_t(fileSize))
    return Failed;
  ChoosePngTransforms();
  const USHORT samples = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || samples < 1 || samples > 4 ||
      png_get_rowbytes(png, info) != size_t{samples} * width)
    return Failed;
  const uint64_t working = (samples > 1 ? uint64_t{samples} * width : 0) * height +
                           sizeof(png_bytep) * uint64_t{height};
  if (!AffordPicture(width, height, working)) return Failed;
  if (!DecodePngRows(width, height, samples)) return Failed;
  if (samples == 1 || samples == 2) {
    if (samples == 2 && !HeldGreyToPicture(width, height)) return Failed;
    *image = glue.image;
    glue.image = nullptr;
    return GreyRamp;
  }
  if (samples == 4) CompositeOnBlack(glue.held, size_t{width} * height, 3);
  return ReduceHeldTrueColour(glue.held, static_cast<USHORT>(width), static_cast<USHORT>(height), image);
}

}  // namespace

ReadOutcome ReadPngStream(FILE* stream, int64_t fileSize, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  glue = PngGlue{};
  glue.stream = stream;
  glue.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, AbandonPng, IgnorePngWarning);
  if (glue.png == nullptr) return EndPngRead(Failed);
  glue.info = png_create_info_struct(glue.png);
  if (glue.info == nullptr) return EndPngRead(Failed);
  if (setjmp(png_jmpbuf(glue.png)) != 0) return EndPngRead(Failed);
  return EndPngRead(ReadPngPicture(fileSize, image));
}

ReadOutcome ReadPng(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadPngStream, image); }
