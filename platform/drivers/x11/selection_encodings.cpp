/*
 * Turns a bitmap into the bytes served for a selection target and keeps them for the next request.
 * Encodings::Get makes a form when it is first asked for, through EncodePng for PNG and EncodeBmp
 * for the rest, and later calls hand out the kept bytes. Both encoders fill a byte vector of the
 * caller's and answer false on failure.
 */
#include "drivers/x11/selection_encodings.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "graphics/objects.h"
#include "services/clipboard_bmp_form.h"

namespace xsel {
namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// Given to libpng because its default flush takes the I/O pointer for a FILE, and here it is a
// vector.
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

}  // namespace

// Rows go top row first, straight from the bitmap's pels (kept bottom-up,
// one byte per index or blue, green, red); zlib's fastest level, and no
// filter for palette pictures, where filters do not pay.
bool EncodePng(HBITMAP hbm, std::vector<unsigned char>* out) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a libpng call below jumps back here with a nonzero value, so the structures are
  // freed in this one place. The vector may then hold part of a picture, which Get clears.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  out->clear();
  png_set_write_fn(png, out, Append, NoFlush);
  const auto width = static_cast<png_uint_32>(surface.width);
  const auto height = static_cast<png_uint_32>(surface.height);
  png_set_compression_level(png, 1);
  if (surface.Indexed()) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    const size_t entries = std::min<size_t>(surface.table.size(), 256);
    for (size_t i = 0; i < entries; ++i)
      palette[i] = png_color{surface.table[i].bRed, surface.table[i].bGreen, surface.table[i].bBlue};
    png_set_PLTE(png, info, palette, static_cast<int>(entries));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_write_info(png, info);
  // Set before the first row is written: libpng then swaps blue and red in its own copy, and the
  // surface stays as it is.
  if (!surface.Indexed()) png_set_bgr(png);
  for (LONG y = surface.height - 1; y >= 0; --y) png_write_row(png, const_cast<png_bytep>(surface.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A failed encoding stays behind as an empty vector, so later calls return nullptr at once and do
// not try again. The pointer returned leads into made_, which keeps the ownership.
const std::vector<unsigned char>* Encodings::Get(Encoding encoding) {
  std::optional<std::vector<unsigned char>>& made = made_[static_cast<int>(encoding)];
  if (!made) {
    made.emplace();
    const bool encoded = encoding == Encoding::Png ? EncodePng(hbm_, &*made) : EncodeBmp(hab_, hbm_, encoding, &*made);
    if (!encoded) made->clear();
  }
  return made->empty() ? nullptr : &*made;
}

}  // namespace xsel
