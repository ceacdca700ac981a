// loaded_pels FILE OUT.ppm: loads FILE through LoadPictureBitmap with the
// kind its name chooses and writes the colours of the bitmap's pels (its
// colour table looked up) as a binary PPM, top row first, for measuring
// what the loader makes of a picture. Exit 1 when no bitmap is made.
#include <cstdio>
#include <vector>

#include "display/memory_ps.h"
#include "platform/bmp_file.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: loaded_pels FILE OUT.ppm\n");
    return 2;
  }
  const HAB anchorBlock = WinInitialize(0);
  SetPictureKind(ChoosePictureKind(argv[1]));
  const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, argv[1]);
  if (bitmap == 0) return 1;
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  GpiQueryBitmapParameters(bitmap, &header);
  if (header.cBitCount != 8) return 1;
  HDC dc = 0;
  HPS ps = 0;
  if (!OpenMemoryPS(&dc, &ps)) return 1;
  GpiSetBitmap(ps, bitmap);
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 3 * 256, 0);
  auto* pbmi = reinterpret_cast<PBITMAPINFO>(info.data());
  pbmi->cbFix = sizeof(BITMAPINFOHEADER);
  pbmi->cBitCount = 8;
  const size_t stride = static_cast<size_t>(BmpRowBytes(header.cx, 8));
  std::vector<BYTE> rows(stride * header.cy);
  GpiQueryBitmapBits(ps, 0, header.cy, rows.data(), pbmi);
  CloseMemoryPS(0, ps, dc);
  const BYTE* table = info.data() + sizeof(BITMAPINFOHEADER);  // blue, green, red
  FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P6\n%u %u\n255\n", header.cx, header.cy);
  std::vector<BYTE> row(3 * size_t{header.cx});
  for (ULONG y = header.cy; y-- > 0;) {
    for (ULONG x = 0; x < header.cx; ++x) {
      const BYTE* entry = table + 3 * rows[y * stride + x];
      row[3 * x] = entry[2];
      row[3 * x + 1] = entry[1];
      row[3 * x + 2] = entry[0];
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
