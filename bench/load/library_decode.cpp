// The decoding libraries on their own.
#include "library_decode.h"

#include <png.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// Each function opens, decodes and closes its own file and shares no state with the other, so they
// can be called in any order. The PNG path pulls rows from the open file; the WebP path closes the
// file before decoding from memory.
bool DecodePngAlone(const char* name) {
  FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> rows;
  std::vector<png_bytep> pointers;
  bool decoded = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    // Must precede the row size query, which then counts the converted samples: 100 pels of 16-bit
    // RGB take 300 bytes, not 600.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Interlaced passes each fill in part of the picture, so every row must persist between them.
    const png_uint_32 held = passes > 1 ? height : 1;
    rows.resize(rowBytes * held);
    for (png_uint_32 y = 0; y < held; ++y) pointers.push_back(rows.data() + rowBytes * y);
    for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pointers[y % held], nullptr);
    }
    // Reached only after the last row; a libpng error jumps back to setjmp and leaves this false.
    decoded = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return decoded;
}

bool DecodeWebPAlone(const char* name) {
  FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // Left uninitialised, as the reader's own blocks are.
  std::unique_ptr<uint8_t[]> data(new uint8_t[size > 0 ? size : 1]);
  const bool read = size > 0 && std::fread(data.get(), 1, size_t(size), file) == size_t(size);
  std::fclose(file);
  WebPBitstreamFeatures features;
  if (!read || WebPGetFeatures(data.get(), size_t(size), &features) != VP8_STATUS_OK) return false;
  const int samples = features.has_alpha ? 4 : 3;
  // Widening first keeps the product out of int: 4 x 30000 x 20000 is 2,400,000,000.
  const size_t bytes = size_t(samples) * features.width * features.height;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
  const int stride = samples * features.width;
  return (features.has_alpha ? WebPDecodeRGBAInto(data.get(), size_t(size), pixels.get(), bytes, stride)
                             : WebPDecodeRGBInto(data.get(), size_t(size), pixels.get(), bytes, stride)) != nullptr;
}
