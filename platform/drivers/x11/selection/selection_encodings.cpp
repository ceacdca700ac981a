#include "drivers/x11/selection/selection_encodings.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "graphics/objects.h"
#include "kernel/parallel_bands.h"
#include "clipboard/clipboard_bmp_form.h"

namespace xsel {
namespace {

// The image data is deflated in bands side by side, one for each core
// (kernel::BandCores()), none smaller than kSmallestBand bytes.
constexpr size_t kSmallestBand = size_t{1} << 20;

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

bool EncodeBmp(HAB hab, HBITMAP hbm, Encoding encoding, std::vector<unsigned char>* out) {
  clip::BmpForm form;
  if (!clip::DescribeBitmap(hbm, &form)) return false;
  const std::vector<BYTE> head =
      encoding == Encoding::LayerBitmap ? clip::CoreFileHead(form, 0) : clip::WindowsFileHead(form);
  out->reserve(head.size() + form.RowsBytes());
  out->assign(head.begin(), head.end());
  return clip::SendRows(hab, hbm, form, [out](const BYTE* bytes, size_t size) {
    out->insert(out->end(), bytes, bytes + size);
    return true;
  });
}

// The image data: every row top row first, with filter byte 0 (no filter:
// the programs' pictures are dithered palette pictures, where filters do not
// pay), deflated at zlib's fastest level in bands of rows side by side, each
// band a raw deflate stream ended on a byte boundary (the last one
// finished), straight from the bitmap's rows (24-bit rows go from blue,
// green, red to red, green, blue a row at a time). The bands are written as
// IDAT chunks in order: one zlib stream, its Adler-32 combined from the
// bands'.
struct Band {
  LONG firstRow, rows;
  std::vector<unsigned char> deflated;
  uLong adler;
  bool ok;
};

void DeflateBand(const gfx::Surface& surface, Band* band, bool last) {
  const size_t rowBytes = surface.Stride();
  z_stream z{};
  band->ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  if (!band->ok) return;
  band->deflated.resize(deflateBound(&z, (rowBytes + 1) * static_cast<size_t>(band->rows)) + 16);
  z.next_out = band->deflated.data();
  z.avail_out = static_cast<uInt>(band->deflated.size());
  std::vector<unsigned char> swapped(surface.Indexed() ? 0 : rowBytes);
  unsigned char filter = 0;
  uLong adler = adler32(0, nullptr, 0);
  auto feed = [&](const unsigned char* bytes, size_t size) {
    adler = adler32(adler, bytes, static_cast<uInt>(size));
    z.next_in = const_cast<unsigned char*>(bytes);
    z.avail_in = static_cast<uInt>(size);
    return deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
  };
  for (LONG r = 0; r < band->rows && band->ok; ++r) {
    const BYTE* row = surface.Row(surface.height - 1 - (band->firstRow + r));
    if (!surface.Indexed()) {
      for (size_t x = 0; x < rowBytes; x += 3) {
        swapped[x] = row[x + 2];
        swapped[x + 1] = row[x + 1];
        swapped[x + 2] = row[x];
      }
      row = swapped.data();
    }
    band->ok = feed(&filter, 1) && feed(row, rowBytes);
  }
  band->adler = adler;
  const int result = band->ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
  band->ok = last ? result == Z_STREAM_END : result == Z_OK;
  band->deflated.resize(band->deflated.size() - z.avail_out);
  deflateEnd(&z);
}

// The bands of the whole picture, deflated side by side; false when one
// failed.
bool DeflateRows(const gfx::Surface& surface, std::vector<Band>* parts, uLong* adler) {
  const size_t rawBytes = (surface.Stride() + 1) * static_cast<size_t>(surface.height);
  const LONG bands = static_cast<LONG>(std::min<size_t>({static_cast<size_t>(kernel::BandCores()),
                                                         std::max<size_t>(1, rawBytes / kSmallestBand),
                                                         static_cast<size_t>(surface.height)}));
  parts->resize(static_cast<size_t>(bands));
  for (LONG b = 0; b < bands; ++b) {
    (*parts)[b].firstRow = surface.height * b / bands;
    (*parts)[b].rows = surface.height * (b + 1) / bands - (*parts)[b].firstRow;
  }
  // The bands' rows are set above (the stream's bytes follow them): one
  // band on each core, there being at least as many cores as bands.
  kernel::ForEachBand(bands, 1, [&](LONG begin, LONG end) {
    for (LONG b = begin; b < end; ++b) DeflateBand(surface, &(*parts)[static_cast<size_t>(b)], b == bands - 1);
  });
  for (size_t b = 0; b < parts->size(); ++b) {
    const Band& part = (*parts)[b];
    if (!part.ok) return false;
    const z_off_t length = static_cast<z_off_t>((surface.Stride() + 1) * static_cast<size_t>(part.rows));
    *adler = b == 0 ? part.adler : adler32_combine(*adler, part.adler, length);
  }
  return true;
}

// The zlib stream as IDAT chunks: its header, the bands, its Adler-32; no
// chunk longer than a chunk may be.
void WriteImageData(png_structp png, const std::vector<Band>& parts, uLong adler) {
  static const unsigned char kHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest level
  const unsigned char check[4] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                  static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
  std::vector<std::pair<const unsigned char*, size_t>> pieces{{kHeader, 2}};
  for (const Band& part : parts) pieces.emplace_back(part.deflated.data(), part.deflated.size());
  pieces.emplace_back(check, 4);
  // A chunk holds at most 2^31 - 1 bytes.
  constexpr size_t kLargestChunk = size_t{1} << 30;
  static const png_byte kIdat[5] = "IDAT";
  for (const auto& [data, size] : pieces) {
    for (size_t at = 0; at < size; at += kLargestChunk) {
      const size_t length = std::min(kLargestChunk, size - at);
      png_write_chunk_start(png, kIdat, static_cast<png_uint_32>(length));
      png_write_chunk_data(png, data + at, length);
      png_write_chunk_end(png);
    }
  }
}

}  // namespace

bool EncodePng(HBITMAP hbm, std::vector<unsigned char>* out) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  std::vector<Band> parts;
  uLong adler = 0;
  if (!DeflateRows(surface, &parts, &adler)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  out->clear();
  size_t imageBytes = 0;
  for (const Band& part : parts) imageBytes += part.deflated.size();
  // The signature, the header, the palette and the chunks' own bytes.
  out->reserve(imageBytes + 2048 + 12 * (parts.size() + 2));
  png_set_write_fn(png, out, Append, NoFlush);
  const auto width = static_cast<png_uint_32>(surface.width);
  const auto height = static_cast<png_uint_32>(surface.height);
  png_color palette[256];
  if (surface.Indexed()) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const size_t entries = std::min<size_t>(surface.table.size(), 256);
    for (size_t i = 0; i < entries; ++i)
      palette[i] = png_color{surface.table[i].bRed, surface.table[i].bGreen, surface.table[i].bBlue};
    png_set_PLTE(png, info, palette, static_cast<int>(entries));
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  WriteImageData(png, parts, adler);
  static const png_byte kIend[5] = "IEND";
  png_write_chunk(png, kIend, nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

Value Encodings::Get(Encoding encoding) {
  if (keptEncoding_ == encoding) return kept_;
  // The value kept before goes first (a transfer may still hold it).
  keptEncoding_.reset();
  kept_.reset();
  auto made = std::make_shared<std::vector<unsigned char>>();
  const bool encoded = encoding == Encoding::Png ? EncodePng(hbm_, made.get()) : EncodeBmp(hab_, hbm_, encoding, made.get());
  const Value value = encoded && !made->empty() ? Value(std::move(made)) : nullptr;
  if (!keepNone_) {
    keptEncoding_ = encoding;
    kept_ = value;
  }
  return value;
}

void Encodings::KeepNone() {
  keepNone_ = true;
  keptEncoding_.reset();
  kept_.reset();
}

}  // namespace xsel
