// BMP files built by the tests on the one BMP definition: palette pictures
// in both header forms from their stored rows, and 24-bit pictures from
// their pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bmp_file.h"

namespace testenv {

using Bytes = std::vector<unsigned char>;

struct Rgb {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
  bool operator==(const Rgb&) const = default;
};

inline void Put16(Bytes& out, size_t at, uint32_t v) { PutU16(out.data() + at, static_cast<USHORT>(v)); }
inline void Put32(Bytes& out, size_t at, uint32_t v) { PutU32(out.data() + at, v); }
inline void Append16(Bytes& out, uint32_t v) {
  out.resize(out.size() + 2);
  Put16(out, out.size() - 2, v);
}
inline uint32_t Get16(const Bytes& in, size_t at) { return GetU16(in.data() + at); }
inline uint32_t Get32(const Bytes& in, size_t at) { return GetU32(in.data() + at); }

// Bytes of one stored BMP row of width pixels at bits per pixel.
inline size_t RowBytes(int width, int bits) {
  return static_cast<size_t>(BmpRowBytes(static_cast<uint64_t>(width), static_cast<USHORT>(bits)));
}

// Stored rows (bottom row first, each padded to 4 bytes) of a palette
// picture; value(x, y) gives the index of pixel x of stored row y.
inline Bytes PackRows(int bits, int width, int height, const std::function<int(int, int)>& value) {
  Bytes rows(RowBytes(width, bits) * height, 0);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = rows.data() + RowBytes(width, bits) * y;
    for (int x = 0; x < width; ++x) {
      const int v = value(x, y);
      if (bits == 8) row[x] = static_cast<unsigned char>(v);
      else if (bits == 4) row[x / 2] |= static_cast<unsigned char>((v & 15) << (x % 2 ? 0 : 4));
      else row[x / 8] |= static_cast<unsigned char>((v & 1) << (7 - x % 8));
    }
  }
  return rows;
}

// An OS/2 1.x BMP: 12-byte header, 2^bits palette triples, bits right after.
inline Bytes Os2Bmp(int bits, int width, int height, const std::vector<Rgb>& palette,
                    const Bytes& rows) {
  std::vector<RGB> colours(BmpTableEntries(static_cast<USHORT>(bits)), RGB{0, 0, 0});
  for (size_t i = 0; i < std::min(colours.size(), palette.size()); ++i)
    colours[i] = RGB{palette[i].blue, palette[i].green, palette[i].red};
  Bytes out(BmpCoreBitsOffset(static_cast<USHORT>(bits)), 0);
  WriteBmpCoreHeader(out.data(), static_cast<USHORT>(width), static_cast<USHORT>(height),
                     static_cast<USHORT>(bits), colours.data(), 0);
  out.insert(out.end(), rows.begin(), rows.end());
  Put32(out, BmpFileSize, static_cast<uint32_t>(out.size()));  // the rows as given
  return out;
}

struct WindowsBmpOptions {
  uint32_t headerSize = 40;
  int32_t height = 0;             // 0: the picture's height; else written as is
  uint32_t compression = 0;
  int paletteEntries = -1;        // entries written; -1: 2^bits for 1 to 8 bits
};

// A Windows-form BMP: header of headerSize bytes, 4-byte palette entries,
// bits right after the palette written.
inline Bytes WindowsBmp(int bits, int width, int height, const std::vector<Rgb>& palette,
                        const Bytes& rows, const WindowsBmpOptions& options = {}) {
  const int full = static_cast<int>(BmpTableEntries(static_cast<USHORT>(bits)));
  const int entries = options.paletteEntries < 0 ? full : options.paletteEntries;
  Bytes out(BmpFileHeaderBytes + options.headerSize + 4 * size_t(entries), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, BmpBitsOffset, static_cast<uint32_t>(out.size()));
  Put32(out, BmpHeaderSize, options.headerSize);
  Put32(out, BmpInfoWidth, static_cast<uint32_t>(width));
  Put32(out, BmpInfoHeight, static_cast<uint32_t>(options.height != 0 ? options.height : height));
  Put16(out, BmpInfoPlanes, 1);
  Put16(out, BmpInfoBitCount, bits);
  Put32(out, BmpInfoCompression, options.compression);
  Put32(out, BmpInfoImageSize, static_cast<uint32_t>(rows.size()));
  Put32(out, BmpInfoColoursUsed, entries == full ? 0 : entries);
  const size_t palette0 = BmpFileHeaderBytes + options.headerSize;
  for (size_t i = 0; i < std::min<size_t>(entries, palette.size()); ++i) {
    out[palette0 + 4 * i] = palette[i].blue;
    out[palette0 + 4 * i + 1] = palette[i].green;
    out[palette0 + 4 * i + 2] = palette[i].red;
  }
  out.insert(out.end(), rows.begin(), rows.end());
  Put32(out, BmpFileSize, static_cast<uint32_t>(out.size()));
  return out;
}

// The pixels of a true-colour picture, rows from the top, red-green-blue.
struct TruePicture {
  int width;
  int height;
  std::vector<Rgb> pixels;  // pixels[y * width + x], y = 0 the top row
  const Rgb& At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline TruePicture MakeTruePicture(int width, int height,
                                   const std::function<Rgb(int, int)>& colour) {
  TruePicture picture{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(colour(x, y));
  return picture;
}

// A 24-bit BMP of the picture, in the OS/2 form or a Windows form.
inline Bytes Bmp24(const TruePicture& picture, uint32_t headerSize = 40) {
  const size_t stride = RowBytes(picture.width, 24);
  Bytes rows(stride * picture.height, 0);
  for (int j = 0; j < picture.height; ++j)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& c = picture.At(x, picture.height - 1 - j);
      unsigned char* p = rows.data() + stride * j + 3 * x;
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
    }
  if (headerSize == 12) return Os2Bmp(24, picture.width, picture.height, {}, rows);
  WindowsBmpOptions options;
  options.headerSize = headerSize;
  return WindowsBmp(24, picture.width, picture.height, {}, rows, options);
}

}  // namespace testenv
