// PNG files written byte by byte, for the files no encoder writes: cut,
// lying or malformed headers and streams.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "picture_fixtures.h"

namespace pngfixtures {

using testenv::Bytes;

inline void AppendBig32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk: length, type, data and the CRC of type and data.
inline Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  AppendBig32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  AppendBig32(out, static_cast<uint32_t>(crc));
  return out;
}

inline Bytes Compress(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

struct Header {
  uint32_t width;
  uint32_t height;
  int depth = 8;
  int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  int interlace = 0;
};

inline Bytes HeaderChunk(const Header& h) {
  Bytes data;
  AppendBig32(data, h.width);
  AppendBig32(data, h.height);
  data.insert(data.end(), {static_cast<unsigned char>(h.depth), static_cast<unsigned char>(h.colourType), 0, 0,
                           static_cast<unsigned char>(h.interlace)});
  return Chunk("IHDR", data);
}

// Rows of a non-interlaced picture, each with filter byte 0, every sample
// byte value.
inline Bytes PlainRows(const Header& h, int samples, unsigned char value) {
  const size_t rowBytes = (size_t(h.width) * samples * h.depth + 7) / 8;
  Bytes raw;
  for (uint32_t y = 0; y < h.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rowBytes, value);
  }
  return raw;
}

inline const Bytes Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Signature, header, the chunks before the pixels, one IDAT of data as it
// stands, IEND.
inline Bytes PngOfData(const Header& h, const Bytes& data, const Bytes& before = {}) {
  Bytes out = Signature;
  for (const Bytes& part : {HeaderChunk(h), before, Chunk("IDAT", data), Chunk("IEND", {})})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The same with the raw rows compressed.
inline Bytes Png(const Header& h, const Bytes& raw, const Bytes& before = {}) {
  return PngOfData(h, Compress(raw), before);
}

// An RGB picture of one colour.
inline Bytes RgbPng(uint32_t width, uint32_t height) {
  const Header h{width, height};
  return Png(h, PlainRows(h, 3, 0x80));
}

}  // namespace pngfixtures
