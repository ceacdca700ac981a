// WebP reading through libwebp: still pictures, lossy or lossless, and the
// first frame of an animation placed on its black canvas (libwebpdemux), as
// red-green-blue rows with any alpha composited on black, through the
// colour picture.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "colour_picture.h"
#include "on_black.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

namespace {

// A RIFF file holds at most 4 GiB.
constexpr int64_t LargestWebP = int64_t{1} << 32;
// A lossy frame spends at least one bit on every 16 x 16 macroblock (its
// prediction modes alone take more), as a Huffman-coded JPEG on every block.
constexpr uint64_t MacroblocksPerByte = 8;
// A lossless frame has no least cost per pel (a one-colour picture costs no
// bits at all), so one declaring more pels than 128 a byte of its data is
// refused once it is larger than 16 megapixels.
constexpr uint64_t LosslessPelsPerByte = 128;
constexpr uint64_t LosslessAlwaysRead = uint64_t{16} << 20;

// What one read holds, so that every way out frees it.
struct WebPRead {
  FILE* stream;
  BYTE* file;  // the whole file
  size_t fileSize;
  BYTE* held;  // the still picture or first frame, the top row first
  BYTE* row;   // a canvas row of an animation
  WebPDemuxer* demuxer;
};

// Where the picture's first frame is in the file, and how it lies on the
// canvas.
struct FrameData {
  const uint8_t* bytes;
  size_t size;
  int left;
  int top;
  WebPBitstreamFeatures features;
};

// 1 when the frame's data can hold the pels its header declares.
USHORT FrameCanBeHeld(const FrameData& frame) {
  const uint64_t width = uint64_t(frame.features.width);
  const uint64_t height = uint64_t(frame.features.height);
  if (frame.features.format == 2) {
    const uint64_t pels = width * height;
    return pels <= LosslessAlwaysRead || pels <= LosslessPelsPerByte * frame.size ? 1 : 0;
  }
  const uint64_t blocks = ((width + 15) / 16) * ((height + 15) / 16);
  return blocks <= MacroblocksPerByte * frame.size ? 1 : 0;
}

// The first frame of an animation: its data and place, from the demuxer.
USHORT FindFirstFrame(WebPRead* read, FrameData* frame) {
  const WebPData data = {read->file, read->fileSize};
  read->demuxer = WebPDemux(&data);
  if (read->demuxer == nullptr) return 0;
  WebPIterator iterator;
  if (!WebPDemuxGetFrame(read->demuxer, 1, &iterator)) return 0;
  frame->bytes = iterator.fragment.bytes;
  frame->size = iterator.fragment.size;
  frame->left = iterator.x_offset;
  frame->top = iterator.y_offset;
  WebPDemuxReleaseIterator(&iterator);
  return WebPGetFeatures(frame->bytes, frame->size, &frame->features) == VP8_STATUS_OK ? 1 : 0;
}

// The frame decoded into the held rows, three bytes a pel once any alpha is
// composited on black. 1 / 0.
USHORT DecodeFrame(WebPRead* read, const FrameData& frame) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return 0;
  const WebPBitstreamFeatures& features = frame.features;
  const int samples = features.has_alpha ? 4 : 3;
  const size_t bytes = size_t(samples) * features.width * features.height;
  config.output.colorspace = features.has_alpha ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = read->held;
  config.output.u.RGBA.stride = samples * features.width;
  config.output.u.RGBA.size = bytes;
  const VP8StatusCode status = WebPDecode(frame.bytes, frame.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return 0;
  if (features.has_alpha) CompositeOnBlack(read->held, size_t(features.width) * features.height, 3);
  return 1;
}

// Hands the canvas's rows over: the frame's where it lies, black elsewhere.
// Rows of the frame that fill the canvas's width go as they are; others are
// put together in the canvas row, whose black is written once.
void TakeCanvasRows(WebPRead* read, const FrameData& frame, int width, int height) {
  const int frameWidth = frame.features.width;
  const int frameHeight = frame.features.height;
  const int left = std::min(frame.left, width);
  const int count = std::min(frameWidth, width - left);
  std::memset(read->row, 0, 3 * size_t(width));
  for (int y = 0; y < height; ++y) {
    const int inFrame = y - frame.top;
    if (inFrame < 0 || inFrame >= frameHeight) {
      TakeColourRow(read->row);
      continue;
    }
    const BYTE* pels = read->held + 3 * size_t(frameWidth) * inFrame;
    if (left == 0 && count == width) {
      TakeColourRow(pels);
      continue;
    }
    std::memcpy(read->row + 3 * size_t(left), pels, 3 * size_t(count));
    TakeColourRow(read->row);
    std::memset(read->row + 3 * size_t(left), 0, 3 * size_t(count));
  }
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
  FrameData frame{read->file, read->fileSize, 0, 0, features};
  if (features.has_animation && !FindFirstFrame(read, &frame)) return Failed;
  if (frame.features.has_animation || frame.features.width < 1 || frame.features.height < 1 ||
      frame.left < 0 || frame.top < 0 || !FrameCanBeHeld(frame))
    return Failed;
  // The file, the frame held as decoded, a canvas row and, for lossless
  // data, the library's own 4 bytes a pel.
  const uint64_t framePels = uint64_t(frame.features.width) * uint64_t(frame.features.height);
  const uint64_t heldBytes = (frame.features.has_alpha ? 4 : 3) * framePels;
  const uint64_t working =
      uint64_t(fileSize) + heldBytes + 3 * uint64_t(width) + (frame.features.format == 2 ? 4 * framePels : 0);
  USHORT passes = 0;
  if (!StartColourPicture(static_cast<USHORT>(width), static_cast<USHORT>(height), HeldRows, working, &passes))
    return Failed;
  read->held = static_cast<BYTE*>(std::malloc(heldBytes));
  read->row = static_cast<BYTE*>(std::malloc(3 * size_t(width)));
  if (read->held == nullptr || read->row == nullptr || !DecodeFrame(read, frame)) return Failed;
  for (USHORT pass = 0; pass < passes; ++pass) TakeCanvasRows(read, frame, width, height);
  return FinishColourPicture(image);
}

}  // namespace

ReadOutcome ReadWebPStream(FILE* stream, int64_t fileSize, BYTE** image) {
  if (!SeekPicture(stream, 0)) return Failed;
  WebPRead read{};
  read.stream = stream;
  const ReadOutcome outcome = ReadWebPPicture(&read, fileSize, image);
  if (outcome == Failed) DropColourPicture();
  if (read.demuxer != nullptr) WebPDemuxDelete(read.demuxer);
  std::free(read.row);
  std::free(read.held);
  std::free(read.file);
  return outcome;
}

ReadOutcome ReadWebP(PSZ name, BYTE** image) { return ReadPictureFile(name, ReadWebPStream, image); }
