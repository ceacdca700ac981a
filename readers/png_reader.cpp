// PNG reading through libpng, row by row into the 8-bit picture: palette
// pictures keep their palette (1- to 8-bit indices, transparency composited
// on black into the palette's entries), grey ones get the grey ramp, colour
// ones go through the colour picture (16-bit samples scaled to 8, alpha
// composited on black).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include "colour_picture.h"
#include "display/huge.h"
#include "grey_picture.h"
#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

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

// What one pass over the file came to.
enum PassResult { PassFailed, PassDone, PassAgain };

// The state of the one read in progress. It lives outside ReadPng so that a
// library error, which jumps back into ReadPng, finds every value current.
struct PngGlue {
  png_structp png;
  png_infop info;
  FILE* stream;
  int64_t fileSize;
  USHORT pass;
  // The first pass's picture, which a second pass must find again.
  png_uint_32 width;
  png_uint_32 height;
  USHORT samples;
  BYTE* row;            // one decoded row
  BYTE* held;           // an interlaced picture's decoded rows
  png_bytep* rows;      // where each decoded row goes, the top row first
  BYTE* image;          // the 8-bit picture being filled
  ReadOutcome outcome;  // of a finished read
};

PngGlue glue;

[[noreturn]] void AbandonPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnorePngWarning(png_structp, png_const_charp) {}

void FreePngDecoder() {
  png_destroy_read_struct(&glue.png, &glue.info, nullptr);
  glue.png = nullptr;
  glue.info = nullptr;
}

ReadOutcome EndPngRead(ReadOutcome outcome) {
  FreePngDecoder();
  std::free(glue.row);
  std::free(glue.held);
  std::free(glue.rows);
  if (glue.image != nullptr) FreeHuge();
  DropColourPicture();
  glue = PngGlue{};
  return outcome;
}

// Asks libpng for 8-bit palette indices, grey, grey and alpha, RGB or RGB
// and alpha rows.
void ChoosePngTransforms() {
  png_structp png = glue.png;
  png_infop info = glue.info;
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    if (depth < 8) png_set_packing(png);
  } else {
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// The palette, each entry composited on black by its tRNS alpha; entries
// past the palette stay black.
void WritePngPalette(BYTE* image) {
  png_colorp palette = nullptr;
  int entries = 0;
  png_bytep alpha = nullptr;
  int alphas = 0;
  png_get_PLTE(glue.png, glue.info, &palette, &entries);
  if (png_get_valid(glue.png, glue.info, PNG_INFO_tRNS)) png_get_tRNS(glue.png, glue.info, &alpha, &alphas, nullptr);
  for (int i = 0; i < std::min(entries, 256); ++i) {
    BYTE pel[4] = {palette[i].red, palette[i].green, palette[i].blue, i < alphas ? alpha[i] : BYTE{255}};
    CompositeOnBlack(pel, 1, 3);
    BYTE* entry = image + BmpPalette + 3 * i;
    entry[0] = pel[2];
    entry[1] = pel[1];
    entry[2] = pel[0];
  }
}

// Palette and grey pictures, one byte a pel: libpng writes the rows
// straight into the picture.
ReadOutcome ReadIntoPicture(png_uint_32 width, png_uint_32 height, bool palette) {
  const USHORT w = static_cast<USHORT>(width);
  const USHORT h = static_cast<USHORT>(height);
  if (!(palette ? AllocEightBitPicture(w, h, &glue.image) : AllocGreyPicture(w, h, &glue.image))) return Failed;
  if (palette) WritePngPalette(glue.image);
  const ULONG stride = BmpStride8(width);
  for (png_uint_32 y = 0; y < height; ++y) glue.rows[y] = glue.image + BmpPixels8 + (height - 1 - y) * stride;
  png_read_image(glue.png, glue.rows);
  return palette ? OwnPalette : GreyRamp;
}

// The next decoded row of the picture, the top row first: read from the
// file, or from the held rows of an interlaced picture.
BYTE* NextRow(png_uint_32 y, size_t rowBytes) {
  if (glue.held != nullptr) return glue.held + rowBytes * y;
  png_read_row(glue.png, glue.row, nullptr);
  return glue.row;
}

// Grey and alpha rows composited on black into the grey picture.
ReadOutcome ReadGreyAlpha(png_uint_32 width, png_uint_32 height) {
  if (!AllocGreyPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), &glue.image)) return Failed;
  const ULONG stride = BmpStride8(width);
  for (png_uint_32 y = 0; y < height; ++y) {
    BYTE* row = NextRow(y, 2 * size_t{width});
    CompositeOnBlack(row, width, 1);
    std::copy(row, row + width, glue.image + BmpPixels8 + (height - 1 - y) * stride);
  }
  return GreyRamp;
}

// Colour rows handed to the colour picture; a second pass when it asks for
// one.
PassResult ReadColour(png_uint_32 width, png_uint_32 height, USHORT samples, uint64_t working) {
  USHORT passes = 1;
  if (glue.pass == 0) {
    const ColourRowsFrom from = glue.held != nullptr ? HeldRows : DecodedRows;
    if (!StartColourPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), from, working, &passes))
      return PassFailed;
    if (glue.held != nullptr) png_read_image(glue.png, glue.rows);
  }
  const size_t rowBytes = size_t{samples} * width;
  const USHORT rounds = glue.held != nullptr ? passes : 1;
  for (USHORT round = 0; round < rounds; ++round) {
    for (png_uint_32 y = 0; y < height; ++y) {
      BYTE* row = NextRow(y, rowBytes);
      // Held rows are composited once, in their first round.
      if (samples == 4 && round == 0) CompositeOnBlack(row, width, 3);
      TakeColourRow(row);
    }
  }
  if (glue.held == nullptr && glue.pass == 0 && passes == 2) return PassAgain;
  glue.outcome = FinishColourPicture(&glue.image);
  return PassDone;
}

PassResult ReadPngPass(BYTE** image) {
  png_structp png = glue.png;
  png_infop info = glue.info;
  png_init_io(png, glue.stream);
  png_set_user_limits(png, PictureSideLimit, PictureSideLimit);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, UnusedChunks, UnusedChunkCount);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!PictureSidesValid(width, height)) return PassFailed;
  if (uint64_t{png_get_rowbytes(png, info) + 1} * height > DeflateMostPerByte * uint64_t(glue.fileSize))
    return PassFailed;
  const bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  ChoosePngTransforms();
  const USHORT samples = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || samples < 1 || samples > 4 ||
      png_get_rowbytes(png, info) != size_t{samples} * width)
    return PassFailed;
  const uint64_t rowBytes = uint64_t{samples} * width;
  // An interlaced picture of more than one sample a pel is held as decoded;
  // every other one is read a row at a time.
  const bool hold = interlaced && samples > 1;
  const uint64_t working = (hold ? rowBytes * height : rowBytes) + sizeof(png_bytep) * uint64_t{height};
  if (glue.pass > 0 && (width != glue.width || height != glue.height || samples != glue.samples))
    return PassFailed;
  glue.width = width;
  glue.height = height;
  glue.samples = samples;
  if (glue.pass == 0) {
    if (!AffordPicture(width, height, working)) return PassFailed;
    glue.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    glue.row = static_cast<BYTE*>(std::malloc(rowBytes));
    if (glue.rows == nullptr || glue.row == nullptr) return PassFailed;
    if (hold) {
      glue.held = static_cast<BYTE*>(std::malloc(rowBytes * height));
      if (glue.held == nullptr) return PassFailed;
      for (png_uint_32 y = 0; y < height; ++y) glue.rows[y] = glue.held + rowBytes * y;
    }
  }
  if (samples >= 3) {
    const PassResult result = ReadColour(width, height, samples, working);
    if (result == PassDone && glue.outcome != Failed) {
      *image = glue.image;
      glue.image = nullptr;
    }
    return result;
  }
  if (samples == 2 && hold) png_read_image(png, glue.rows);
  glue.outcome = samples == 2 ? ReadGreyAlpha(width, height) : ReadIntoPicture(width, height, palette);
  if (glue.outcome != Failed) {
    *image = glue.image;
    glue.image = nullptr;
  }
  return PassDone;
}

}  // namespace

ReadOutcome ReadPngStream(FILE* stream, int64_t fileSize, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  glue = PngGlue{};
  glue.stream = stream;
  glue.fileSize = fileSize;
  for (;;) {
    glue.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, AbandonPng, IgnorePngWarning);
    if (glue.png == nullptr) return EndPngRead(Failed);
    glue.info = png_create_info_struct(glue.png);
    if (glue.info == nullptr) return EndPngRead(Failed);
    if (setjmp(png_jmpbuf(glue.png)) != 0) return EndPngRead(Failed);
    const PassResult result = ReadPngPass(image);
    if (result == PassFailed) return EndPngRead(Failed);
    if (result == PassDone) return EndPngRead(glue.outcome);
    // The colour picture wants the rows once more: the file from its start.
    FreePngDecoder();
    if (!SeekPicture(glue.stream, 0)) return EndPngRead(Failed);
    glue.pass = 1;
  }
}

ReadOutcome ReadPng(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadPngStream, image); }
