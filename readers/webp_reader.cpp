// WebP reading through libwebp: still pictures, lossy or lossless, and the
// first frame of an animation (libwebpdemux), as red-green-blue rows with any
// alpha composited on black, reduced like a 24-bit BMP.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"
#include "true_colour.h"

namespace {

// A RIFF file holds at most 4 GiB.
constexpr int64_t LargestWebP = int64_t{1} << 32;

// What one read holds, so that every way out frees it.
struct WebPRead {
  FILE* stream;
  BYTE* file;  // the whole file
  size_t fileSize;
  BYTE* held;  // the picture's rows, the top row first
  WebPAnimDecoder* animation;
};

// A still picture decoded into the held rows: three or, with alpha, four
// bytes a pixel. 1 / 0.
USHORT DecodeStill(WebPRead* read, const WebPBitstreamFeatures& features) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return 0;
  const int samples = features.has_alpha ? 4 : 3;
  const size_t bytes = size_t(samples) * features.width * features.height;
  read->held = static_cast<BYTE*>(std::malloc(bytes));
  if (read->held == nullptr) return 0;
  config.output.colorspace = features.has_alpha ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = read->held;
  config.output.u.RGBA.stride = samples * features.width;
  config.output.u.RGBA.size = bytes;
  const VP8StatusCode status = WebPDecode(read->file, read->fileSize, &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return 0;
  if (features.has_alpha) CompositeOnBlack(read->held, size_t(features.width) * features.height, 3);
  return 1;
}

// The first frame of an animation on its canvas, taken into the held rows
// as four bytes a pixel. 1 / 0.
USHORT DecodeFirstFrame(WebPRead* read, int width, int height) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return 0;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data = {read->file, read->fileSize};
  read->animation = WebPAnimDecoderNew(&data, &options);
  if (read->animation == nullptr) return 0;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(read->animation, &info) || info.canvas_width != uint32_t(width) ||
      info.canvas_height != uint32_t(height))
    return 0;
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(read->animation, &canvas, &timestamp)) return 0;
  const size_t pixels = size_t(width) * height;
  read->held = static_cast<BYTE*>(std::malloc(4 * pixels));
  if (read->held == nullptr) return 0;
  std::memcpy(read->held, canvas, 4 * pixels);
  CompositeOnBlack(read->held, pixels, 3);
  return 1;
}

ReadOutcome ReadWebPPicture(WebPRead* read, int64_t fileSize, BYTE** image) {
  // The library reads from memory: the whole file first (its cost is its
  // size), then the features its headers declare.
  if (fileSize > LargestWebP || !AffordPicture(0, 0, uint64_t(fileSize))) return Failed;
  read->fileSize = static_cast<size_t>(fileSize);
  read->file = static_cast<BYTE*>(std::malloc(std::max<size_t>(read->fileSize, 1)));
  if (read->file == nullptr || !ReadPicture(read->stream, read->file, read->fileSize)) return Failed;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(read->file, read->fileSize, &features) != VP8_STATUS_OK) return Failed;
  const int width = features.width;
  const int height = features.height;
  if (!PictureSidesValid(width, height)) return Failed;
  // The file, the held rows and, for an animation, the decoder's canvas and
  // the copy of it it keeps.
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  const uint64_t working = uint64_t(fileSize) + 4 * pixels + (features.has_animation ? 8 * pixels : 0);
  if (!AffordPicture(width, height, working)) return Failed;
  const USHORT decoded =
      features.has_animation ? DecodeFirstFrame(read, width, height) : DecodeStill(read, features);
  if (!decoded) return Failed;
  return ReduceHeldTrueColour(read->held, static_cast<USHORT>(width), static_cast<USHORT>(height), image);
}

}  // namespace

ReadOutcome ReadWebPStream(FILE* stream, int64_t fileSize, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  WebPRead read{};
  read.stream = stream;
  const ReadOutcome outcome = ReadWebPPicture(&read, fileSize, image);
  if (read.animation != nullptr) WebPAnimDecoderDelete(read.animation);
  std::free(read.held);
  std::free(read.file);
  return outcome;
}

ReadOutcome ReadWebP(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadWebPStream, image); }
