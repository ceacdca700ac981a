/*
 * Turns a bitmap of the layer into the pieces of a BMP file: a head with everything before the
 * rows, and the rows themselves. DescribeBitmap fills a BmpForm from the bitmap's surface; either
 * head function then builds its header and colour table from that form alone, and SendRows passes
 * the rows to a sink. A head followed by the rows is a complete file, provided both come from the
 * same form.
 */
#include "services/clipboard_bmp_form.h"

#include "graphics/objects.h"
#include "services/bitmap_io.h"
#include "services/bmp_file.h"

namespace clip {
namespace {

constexpr size_t kBandBytes = size_t{256} << 10;

using bmpfile::Put16;
using bmpfile::Put32;

// Colour entries blue, green, red, each of entryBytes (the rest zero).
void PutColours(BYTE* at, const std::vector<RGB>& colours, size_t entryBytes) {
  for (const RGB& c : colours) {
    at[0] = c.bBlue;
    at[1] = c.bGreen;
    at[2] = c.bRed;
    at += entryBytes;
  }
}

// The 14-byte file header and room for the rest of a head of headBytes.
std::vector<BYTE> FileHeader(const BmpForm& form, size_t headBytes, ULONG stamp) {
  // The zero fill matters: header fields that are not written later, such as the compression field
  // of the Windows form, must read as zero.
  std::vector<BYTE> head(headBytes, 0);
  head[0] = 'B';
  head[1] = 'M';
  Put32(&head[2], static_cast<ULONG>(headBytes + form.RowsBytes()));
  Put32(&head[6], stamp);
  // The rows follow the head directly, so its length is also their offset.
  Put32(&head[10], static_cast<ULONG>(headBytes));
  return head;
}

}  // namespace

bool DescribeBitmap(HBITMAP hbm, BmpForm* form) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  form->width = static_cast<USHORT>(surface.width);
  form->height = static_cast<USHORT>(surface.height);
  form->bitCount = surface.bitCount;
  form->colours = surface.table;
  // This is the padded length of a row in the file, which can differ from the surface's stride.
  form->rowBytes = bmpfile::RowBytes(form->width, form->bitCount);
  return true;
}

std::vector<BYTE> CoreFileHead(const BmpForm& form, ULONG stamp) {
  const size_t tableAt = bmpfile::kFileHeaderSize + bmpfile::kCoreHeaderSize;
  // With 16 colours the head is 14 + 12 + 48 = 74 bytes.
  std::vector<BYTE> head = FileHeader(form, tableAt + 3 * form.colours.size(), stamp);
  BYTE* h = &head[bmpfile::kFileHeaderSize];
  Put32(h, bmpfile::kCoreHeaderSize);
  Put16(h + 4, form.width);
  Put16(h + 6, form.height);
  Put16(h + 8, 1);
  Put16(h + 10, form.bitCount);
  PutColours(&head[tableAt], form.colours, 3);
  return head;
}

std::vector<BYTE> WindowsFileHead(const BmpForm& form) {
  constexpr size_t kInfoSize = 40;
  const size_t tableAt = bmpfile::kFileHeaderSize + kInfoSize;
  // Entries take 4 bytes here, so 16 colours give 14 + 40 + 64 = 118 bytes.
  std::vector<BYTE> head = FileHeader(form, tableAt + 4 * form.colours.size(), 0);
  BYTE* h = &head[bmpfile::kFileHeaderSize];
  Put32(h, kInfoSize);
  Put32(h + 4, form.width);
  Put32(h + 8, form.height);  // positive: rows bottom-up
  Put16(h + 12, 1);
  Put16(h + 14, form.bitCount);
  Put32(h + 20, static_cast<ULONG>(form.RowsBytes()));
  // The field counts pels per metre: 72 / 0.0254 is about 2835.
  Put32(h + 24, 2835);  // 72 dots per inch
  Put32(h + 28, 2835);
  Put32(h + 32, static_cast<ULONG>(form.colours.size()));
  PutColours(&head[tableAt], form.colours, 4);
  return head;
}

bool SendRows(HAB hab, HBITMAP hbm, const BmpForm& form, const ByteSink& sink) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  // 8- and 24-bit rows are kept bottom-up; without padding they are the
  // file's rows already.
  if (!surface.Indexed() || surface.bitCount == 8) {
    // The sink gets all rows in one call, straight from the surface. form must describe this same
    // bitmap, since its RowsBytes() sets how much is read. An 8-bit row of 6 pels takes 8 bytes in
    // the file, so a stride of 6 goes through StreamRows instead.
    if (surface.Stride() == form.rowBytes) return sink(surface.pels.get(), form.RowsBytes());
  }
  return bmpio::StreamRows(hab, hbm, kBandBytes, sink);
}

}  // namespace clip
