/*
 * Produces the bytes of a BMP file from a bitmap of the layer. DescribeBitmap first records the
 * sizes and colours in a BmpForm; one of the two head functions then builds the headers from it,
 * and SendRows delivers the rows that follow them. The form must describe the same bitmap that
 * SendRows is given, since the row sizes come from it.
 */
#include "clipboard/clipboard_bmp_form.h"

#include "graphics/objects.h"
#include "platform/bmp_file.h"
#include "graphics/bitmap_io.h"

namespace clip {
namespace {

constexpr size_t kBandBytes = size_t{256} << 10;

}  // namespace

bool DescribeBitmap(HBITMAP hbm, BmpForm* form) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  form->width = static_cast<USHORT>(surface.width);
  form->height = static_cast<USHORT>(surface.height);
  form->bitCount = surface.bitCount;
  form->colours = surface.table;
  form->rowBytes = static_cast<size_t>(BmpRowBytes(form->width, form->bitCount));
  return true;
}

std::vector<BYTE> CoreFileHead(const BmpForm& form, ULONG stamp) {
  std::vector<BYTE> head(BmpCoreBitsOffset(form.bitCount), 0);
  // The size test keeps the writer from reading past the colours; 24 bits need none. An empty head
  // tells the caller of failure.
  if (form.colours.size() < BmpTableEntries(form.bitCount) ||
      !WriteBmpCoreHeader(head.data(), form.width, form.height, form.bitCount, form.colours.data(), stamp))
    head.clear();
  return head;
}

std::vector<BYTE> WindowsFileHead(const BmpForm& form) {
  constexpr ULONG kInfoSize = 40;
  const size_t tableAt = BmpFileHeaderBytes + kInfoSize;
  // The zero fill supplies the fields not set below, among them compression 0, and the fourth byte
  // of each colour entry. With 256 colours the rows start at 14 + 40 + 1024 = 1078.
  std::vector<BYTE> head(tableAt + 4 * form.colours.size(), 0);
  BYTE* h = head.data();
  h[0] = 'B';
  h[1] = 'M';
  PutU32(h + BmpFileSize, static_cast<ULONG>(head.size() + form.RowsBytes()));
  PutU32(h + BmpBitsOffset, static_cast<ULONG>(head.size()));
  PutU32(h + BmpHeaderSize, kInfoSize);
  PutU32(h + BmpInfoWidth, form.width);
  PutU32(h + BmpInfoHeight, form.height);  // positive: rows bottom-up
  PutU16(h + BmpInfoPlanes, 1);
  PutU16(h + BmpInfoBitCount, form.bitCount);
  PutU32(h + BmpInfoImageSize, static_cast<ULONG>(form.RowsBytes()));
  PutU32(h + BmpInfoXPelsPerMeter, 2835);  // 72 dots per inch
  PutU32(h + BmpInfoYPelsPerMeter, 2835);
  PutU32(h + BmpInfoColoursUsed, static_cast<ULONG>(form.colours.size()));
  for (size_t i = 0; i < form.colours.size(); ++i) {
    BYTE* e = h + tableAt + 4 * i;
    e[0] = form.colours[i].bBlue;
    e[1] = form.colours[i].bGreen;
    e[2] = form.colours[i].bRed;
  }
  return head;
}

bool SendRows(HAB hab, HBITMAP hbm, const BmpForm& form, const ByteSink& sink) {
  const gfx::BitmapObject* bitmap = gfx::Bitmaps().Find(hbm);
  if (!bitmap) return false;
  const gfx::Surface& surface = bitmap->surface;
  // 8- and 24-bit rows are kept bottom-up; without padding they are the
  // file's rows already.
  if (!surface.Indexed() || surface.bitCount == 8) {
    // Here sink gets all the rows in one call. An 8-bit row of 5 pels needs 8 bytes in the file,
    // so a stride of 5 goes through StreamRows instead.
    if (surface.Stride() == form.rowBytes) return sink(surface.pels.get(), form.RowsBytes());
  }
  return bmpio::StreamRows(hab, hbm, kBandBytes, sink);
}

}  // namespace clip
