// JPEG reading: libjpeg decodes the file and quantises it to at most 256
// colours; this glue lays the colour map and the rows out as an 8-bit
// BmpImage, rows from the last row of the block backwards.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "display/huge.h"
#include "platform/stream.h"
#include "readers/bmp_image.h"
#include "readers/reader.h"

// Colour map entries are stored as they come, one byte per component.
static_assert(BITS_IN_JSAMPLE == 8, "the colour map holds 8-bit samples");

namespace {

// Widths and heights from this one on do not fit the picture's header.
constexpr JDIMENSION JpegSideLimit = 32768;
// Rows asked of the decoder in one call.
constexpr JDIMENSION JpegRowBatch = 16;

// The state of the one read in progress. It lives outside ReadJpeg so that a
// fatal error, which jumps back into ReadJpeg, finds every value current.
struct JpegGlue {
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  std::jmp_buf abandon;  // where a fatal library error jumps back to
  FILE* stream;
  BYTE* image;  // the block being filled, once the colour map is known
};

JpegGlue glue;

[[noreturn]] void AbandonDecompression(j_common_ptr) { std::longjmp(glue.abandon, 1); }

// Warnings (level -1) are counted, as the library does; trace messages are
// dropped. Nothing is written anywhere.
void CountWarning(j_common_ptr common, int level) {
  if (level < 0) ++common->err->num_warnings;
}

void WriteNoMessage(j_common_ptr) {}

// Ends a read that produced no picture: the decoder, the block and the stream
// all go.
ReadOutcome AbandonJpegRead() {
  jpeg_destroy_decompress(&glue.decoder);
  if (glue.image != nullptr) {
    FreeHuge();
    glue.image = nullptr;
  }
  std::fclose(glue.stream);
  glue.stream = nullptr;
  return Failed;
}

// The settings asked of the decoder once the file header is known; 0 for a
// file whose picture cannot be read.
USHORT ChooseJpegSettings() {
  jpeg_decompress_struct& decoder = glue.decoder;
  if (decoder.image_width == 0 || decoder.image_height == 0 ||
      decoder.image_width >= JpegSideLimit || decoder.image_height >= JpegSideLimit)
    return 0;
  switch (decoder.jpeg_color_space) {
    case JCS_GRAYSCALE:
      decoder.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      return 0;
    default:
      decoder.out_color_space = JCS_RGB;
      break;
  }
  decoder.quantize_colors = TRUE;
  decoder.desired_number_of_colors = 256;
  // Block smoothing off (libjpeg-turbo defaults to on); it changes only
  // progressive files with missing data.
  decoder.do_block_smoothing = FALSE;
  return 1;
}

// Allocates the block once the colour map is known and writes the header and
// the palette; 0 when there is no colour map or no block.
USHORT StartJpegImage() {
  const jpeg_decompress_struct& decoder = glue.decoder;
  const int colours = decoder.actual_number_of_colors;
  if (decoder.colormap == nullptr || colours < 1 || colours > 256 ||
      decoder.output_components != 1)
    return 0;
  const ULONG width = decoder.output_width;
  const ULONG height = decoder.output_height;
  ULONG size = 0;
  if (!AllocHuge(&glue.image, BmpPixels8 + BmpStride8(width) * height, &size)) {
    glue.image = nullptr;
    return 0;
  }
  WriteBmpHeader8(glue.image, static_cast<USHORT>(width), static_cast<USHORT>(height));
  const JSAMPARRAY map = decoder.colormap;
  const bool rgb = decoder.out_color_components == 3;
  for (int j = 0; j < colours; ++j) {
    BYTE* entry = glue.image + BmpPalette + 3 * j;
    entry[0] = rgb ? map[2][j] : map[0][j];
    entry[1] = rgb ? map[1][j] : map[0][j];
    entry[2] = map[0][j];
  }
  return 1;
}

// Decodes the rows straight into the block: the top row of the picture into
// the last row of the block, and so on down to the first. 0 if the decoder
// stops delivering before the last row.
USHORT StoreJpegRows() {
  jpeg_decompress_struct& decoder = glue.decoder;
  const ULONG stride = BmpStride8(decoder.output_width);
  const JDIMENSION height = decoder.output_height;
  JSAMPROW rows[JpegRowBatch];
  while (decoder.output_scanline < height) {
    const JDIMENSION first = decoder.output_scanline;
    const JDIMENSION count = height - first < JpegRowBatch ? height - first : JpegRowBatch;
    for (JDIMENSION k = 0; k < count; ++k)
      rows[k] = glue.image + BmpPixels8 + (height - 1 - (first + k)) * stride;
    if (jpeg_read_scanlines(&decoder, rows, count) == 0) return 0;
  }
  return 1;
}

}  // namespace

ReadOutcome ReadJpeg(PSZ name, BYTE** image) {
  glue.stream = PlatformOpenStream(name, "rb");
  if (glue.stream == nullptr) {
    std::fprintf(stderr, "can't open %s\n", name);
    return Failed;
  }
  glue.image = nullptr;
  glue.decoder.err = jpeg_std_error(&glue.errors);
  glue.errors.error_exit = AbandonDecompression;
  glue.errors.emit_message = CountWarning;
  glue.errors.output_message = WriteNoMessage;
  glue.errors.trace_level = 0;
  if (setjmp(glue.abandon) != 0) return AbandonJpegRead();

  jpeg_create_decompress(&glue.decoder);
  jpeg_stdio_src(&glue.decoder, glue.stream);
  jpeg_read_header(&glue.decoder, TRUE);
  if (!ChooseJpegSettings()) return AbandonJpegRead();
  jpeg_start_decompress(&glue.decoder);
  if (!StartJpegImage() || !StoreJpegRows()) return AbandonJpegRead();
  jpeg_finish_decompress(&glue.decoder);
  jpeg_destroy_decompress(&glue.decoder);
  std::fclose(glue.stream);
  glue.stream = nullptr;
  *image = glue.image;
  glue.image = nullptr;
  return OwnPalette;
}
