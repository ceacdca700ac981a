// JPEG reading: libjpeg decodes the file and quantises it to at most 256
// colours; this glue lays the colour map and the rows out as an 8-bit
// BmpImage, rows from the last row of the block backwards. CMYK and YCCK
// files, which the quantiser cannot take, are converted to red, green and
// blue and go through the colour picture.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "display/huge.h"
#include "jpeg_read_stop.h"
#include "jpeg_shown_size.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/bmp_image.h"
#include "readers/reader.h"
#include "colour_picture.h"

// Colour map entries are stored as they come, one byte per component.
static_assert(BITS_IN_JSAMPLE == 8, "the colour map holds 8-bit samples");

namespace {

// Rows asked of the decoder in one call.
constexpr JDIMENSION JpegRowBatch = 16;
// Progressive files of real cameras and encoders have up to a few dozen
// scans; each scan costs a pass over the whole picture, so a file of more is
// abandoned when its scan 101 begins.
constexpr int MaxJpegScans = 100;

// The state of the one read in progress. It lives outside ReadJpeg so that a
// fatal error, which jumps back into ReadJpeg, finds every value current.
struct JpegGlue {
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf abandon;  // where a fatal library error jumps back to
  FILE* stream;
  int64_t fileSize;
  JDIMENSION width, height;  // the picture as decoded: its own size or scaled
  BYTE* image;     // the picture block, once it is allocated
  BYTE* row;       // a CMYK row converted to red, green, blue
  JSAMPLE* band;   // CMYK rows as the decoder gives them
};

JpegGlue glue;
thread_local const std::atomic<bool>* readStop = nullptr;

[[noreturn]] void AbandonDecompression(j_common_ptr) { std::longjmp(glue.abandon, 1); }

// Called by the decoder as it goes; a file past its last allowed scan, or a
// read told to stop, is abandoned like one with a fatal error.
void WatchScans(j_common_ptr common) {
  auto* decoder = reinterpret_cast<j_decompress_ptr>(common);
  if (decoder->input_scan_number > MaxJpegScans) std::longjmp(glue.abandon, 1);
  if (readStop != nullptr && readStop->load(std::memory_order_relaxed)) std::longjmp(glue.abandon, 1);
}

// Warnings (level -1) are counted, as the library does; trace messages are
// dropped. Nothing is written anywhere.
void CountWarning(j_common_ptr common, int level) {
  if (level < 0) ++common->err->num_warnings;
}

void WriteNoMessage(j_common_ptr) {}

void FreeWorkingRows() {
  std::free(glue.row);
  std::free(glue.band);
  glue.row = nullptr;
  glue.band = nullptr;
}

// Ends a read that produced no picture: the decoder and the blocks go.
ReadOutcome AbandonJpegRead() {
  jpeg_destroy_decompress(&glue.decoder);
  if (glue.image != nullptr) {
    FreeHuge();
    glue.image = nullptr;
  }
  FreeWorkingRows();
  DropColourPicture();
  glue.stream = nullptr;
  return Failed;
}

// A Huffman-coded file holds at least one bit for every block of every
// component (the code of its DC difference, in sequential and progressive
// files alike): a file smaller than that has lost most of its picture, and
// decoding the rest from nothing would only cost time. Arithmetic coding
// can spend much less on a block whose decisions its model has learnt to
// expect, but real pictures cost it more than a bit a block too: such a
// file is taken up to a sixteenth of a bit a block, 16 times the Huffman
// bound.
constexpr uint64_t HuffmanBlocksPerByte = 8;
constexpr uint64_t ArithmeticBlocksPerByte = 16 * HuffmanBlocksPerByte;

USHORT HoldsEveryBlock(uint64_t fileSize) {
  const jpeg_decompress_struct& decoder = glue.decoder;
  uint64_t blocks = 0;
  for (int c = 0; c < decoder.num_components; ++c) {
    const jpeg_component_info& component = decoder.comp_info[c];
    blocks += uint64_t{component.width_in_blocks} * component.height_in_blocks;
  }
  const uint64_t perByte = decoder.arith_code ? ArithmeticBlocksPerByte : HuffmanBlocksPerByte;
  return fileSize * perByte >= blocks ? 1 : 0;
}

USHORT IsCmyk(const jpeg_decompress_struct& decoder) {
  return decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
}

// The settings asked of the decoder once the file header is known, and the
// checks of what the picture costs; 0 for a file whose picture cannot or
// should not be read.
USHORT ChooseJpegSettings() {
  jpeg_decompress_struct& decoder = glue.decoder;
  const ULONG width = decoder.image_width;
  const ULONG height = decoder.image_height;
  if (!PictureSidesValid(width, height)) return 0;
  if (!HoldsEveryBlock(static_cast<uint64_t>(glue.fileSize))) return 0;
  // A CMYK picture's rows, as decoded and converted, and those the colour
  // picture may hold.
  const uint64_t held =
      IsCmyk(decoder) ? 7 * uint64_t{width} * JpegRowBatch + std::min(3 * uint64_t{width} * height, HeldColourLimit)
                      : 0;
  if (!AffordPicture(width, height, held)) return 0;
  // The library's own working memory (whole-picture buffers for two-pass
  // quantisation and progressive files) within what is left; a file that
  // needs more fails when the decoder sets those buffers up, before it
  // allocates them. A smaller JPEGMEM stays.
  const uint64_t left = WorkingBudget(width, height);
  if (left <= held) return 0;
  const uint64_t budget = left - held;
  jpeg_memory_mgr& memory = *decoder.mem;
  if (memory.max_memory_to_use <= 0 || static_cast<uint64_t>(memory.max_memory_to_use) > budget)
    memory.max_memory_to_use = static_cast<long>(std::min<uint64_t>(budget, LONG_MAX));
  switch (decoder.jpeg_color_space) {
    case JCS_GRAYSCALE:
      decoder.out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      decoder.out_color_space = JCS_CMYK;
      break;
    default:
      decoder.out_color_space = JCS_RGB;
      break;
  }
  decoder.quantize_colors = IsCmyk(decoder) ? FALSE : TRUE;
  decoder.desired_number_of_colors = 256;
  // Block smoothing off (libjpeg-turbo defaults to on); it changes only
  // progressive files with missing data.
  decoder.do_block_smoothing = FALSE;
  const int eighths = JpegScaleEighths(width, height);
  if (eighths == 0) return 0;  // abandoned while its shown bound was awaited
  decoder.scale_num = static_cast<unsigned>(eighths);
  decoder.scale_denom = 8;
  jpeg_calc_output_dimensions(&decoder);
  glue.width = decoder.output_width;
  glue.height = decoder.output_height;
  return 1;
}

// The picture block, allocated before decoding starts so that a picture the
// memory cannot hold fails before the decoder's own buffers are filled.
USHORT AllocJpegImage() {
  ULONG size = 0;
  const ULONG bytes = BmpPixels8 + BmpStride8(glue.width) * glue.height;
  if (!AllocHuge(&glue.image, bytes, &size)) {
    glue.image = nullptr;
    return 0;
  }
  return 1;
}

// Writes the header and the palette once the colour map is known; 0 when
// there is no colour map or the decoder's picture is not the one allocated.
USHORT StartJpegImage() {
  const jpeg_decompress_struct& decoder = glue.decoder;
  const int colours = decoder.actual_number_of_colors;
  if (decoder.colormap == nullptr || colours < 1 || colours > 256 ||
      decoder.output_components != 1 || decoder.output_width != glue.width ||
      decoder.output_height != glue.height)
    return 0;
  WriteBmpCoreHeader(glue.image, static_cast<USHORT>(decoder.output_width),
                     static_cast<USHORT>(decoder.output_height), 8, nullptr, 0);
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

// c * k / 255, rounded.
inline BYTE InkProduct(unsigned c, unsigned k) { return static_cast<BYTE>((c * k + 127) / 255); }

// Hands a CMYK or YCCK picture's rows to the colour picture, the top row
// first, converted to red, green and blue. The decoder gives the inks
// inverted, as Adobe's files store them (0 full ink, 255 none), so red is
// C x K / 255, green M x K / 255 and blue Y x K / 255. 0 if the decoder
// stops before the last row.
USHORT TakeCmykRows() {
  jpeg_decompress_struct& decoder = glue.decoder;
  const ULONG width = decoder.output_width;
  const JDIMENSION height = decoder.output_height;
  if (decoder.output_components != 4 || width != glue.width || height != glue.height)
    return 0;
  if (glue.row == nullptr) {
    glue.row = static_cast<BYTE*>(std::malloc(3 * size_t{width}));
    glue.band = static_cast<JSAMPLE*>(std::malloc(4 * size_t{width} * JpegRowBatch));
  }
  if (glue.row == nullptr || glue.band == nullptr) return 0;
  JSAMPROW rows[JpegRowBatch];
  for (JDIMENSION k = 0; k < JpegRowBatch; ++k) rows[k] = glue.band + 4 * size_t{width} * k;
  while (decoder.output_scanline < height) {
    const JDIMENSION count = std::min(height - decoder.output_scanline, JpegRowBatch);
    const JDIMENSION got = jpeg_read_scanlines(&decoder, rows, count);
    if (got == 0) return 0;
    for (JDIMENSION k = 0; k < got; ++k) {
      const JSAMPLE* in = rows[k];
      BYTE* out = glue.row;
      for (ULONG i = 0; i < width; ++i, in += 4, out += 3) {
        out[0] = InkProduct(in[0], in[3]);
        out[1] = InkProduct(in[1], in[3]);
        out[2] = InkProduct(in[2], in[3]);
      }
      TakeColourRow(glue.row);
    }
  }
  return 1;
}

// A CMYK picture: its block made before the decoder starts, its rows
// decoded once, or twice when the colour picture does not hold them.
USHORT ReadCmyk() {
  jpeg_decompress_struct& decoder = glue.decoder;
  const JDIMENSION width = decoder.image_width;
  const JDIMENSION height = decoder.image_height;
  USHORT passes = 0;
  if (!StartColourPicture(static_cast<USHORT>(glue.width), static_cast<USHORT>(glue.height), DecodedRows,
                          7 * uint64_t{glue.width} * JpegRowBatch, &passes))
    return 0;
  for (USHORT pass = 0; pass < passes; ++pass) {
    if (pass > 0) {
      // The file once more from its start, as the first pass read it.
      jpeg_abort_decompress(&decoder);
      if (!SeekPicture(glue.stream, 0)) return 0;
      jpeg_stdio_src(&decoder, glue.stream);
      jpeg_read_header(&decoder, TRUE);
      if (!IsCmyk(decoder) || decoder.image_width != width || decoder.image_height != height ||
          !ChooseJpegSettings())
        return 0;
    }
    jpeg_start_decompress(&decoder);
    if (!TakeCmykRows()) return 0;
  }
  return 1;
}

}  // namespace

ReadOutcome ReadJpegStream(FILE* stream, int64_t fileSize, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  glue.stream = stream;
  glue.fileSize = fileSize;
  glue.image = nullptr;
  glue.row = nullptr;
  glue.band = nullptr;
  glue.decoder.err = jpeg_std_error(&glue.errors);
  glue.errors.error_exit = AbandonDecompression;
  glue.errors.emit_message = CountWarning;
  glue.errors.output_message = WriteNoMessage;
  glue.errors.trace_level = 0;
  if (setjmp(glue.abandon) != 0) return AbandonJpegRead();

  jpeg_create_decompress(&glue.decoder);
  glue.progress = jpeg_progress_mgr{};
  glue.progress.progress_monitor = WatchScans;
  glue.decoder.progress = &glue.progress;
  jpeg_stdio_src(&glue.decoder, glue.stream);
  jpeg_read_header(&glue.decoder, TRUE);
  if (!ChooseJpegSettings()) return AbandonJpegRead();
  const bool cmyk = IsCmyk(glue.decoder);
  if (cmyk) {
    if (!ReadCmyk()) return AbandonJpegRead();
  } else {
    if (!AllocJpegImage()) return AbandonJpegRead();
    jpeg_start_decompress(&glue.decoder);
    if (!StartJpegImage() || !StoreJpegRows()) return AbandonJpegRead();
  }
  jpeg_finish_decompress(&glue.decoder);
  jpeg_destroy_decompress(&glue.decoder);
  glue.stream = nullptr;
  ReadOutcome outcome = OwnPalette;
  if (cmyk) {
    outcome = FinishColourPicture(&glue.image);
    if (outcome == Failed) glue.image = nullptr;
    FreeWorkingRows();
  }
  if (outcome != Failed) *image = glue.image;
  if (outcome != Failed && glue.width != glue.decoder.image_width)
    NoteJpegScaled(glue.decoder.image_width, glue.decoder.image_height);
  glue.image = nullptr;
  return outcome;
}

void SetJpegReadStop(const std::atomic<bool>* stop) { readStop = stop; }

ReadOutcome ReadJpeg(PSZ name, BYTE** image) {
  int64_t fileSize = 0;
  FILE* stream = OpenPictureStream(name, &fileSize);
  if (stream == nullptr) {
    std::fprintf(stderr, "can't open %s\n", name);
    return Failed;
  }
  const ReadOutcome outcome = ReadJpegStream(stream, fileSize, image);
  ClosePictureStream(stream);
  return outcome;
}
